// Frame buffer, reservoir and bit reader: halves alternate, the previous frame stays readable,
// reservoir bytes land in front of the main data, and reads past the data give zeros.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core_frames.h"
#include "decoder_tables.h"
#include "frame_bit_reader.h"
#include "frame_header.h"
#include "mpeg_frame_decoder.h"

namespace {

class FrameBuffer : public ::testing::Test {
 protected:
  void SetUp() override {
    decoder = frame_decoder_create();
    ASSERT_NE(decoder, nullptr);
  }
  void TearDown() override {
    frame_decoder_destroy(decoder);
    decoder_tables_free();
  }
  // A frame whose bytes after the header count up from `seed`.
  std::vector<uint8_t> numbered_frame(const core_test::header_fields& f, uint8_t seed) {
    std::vector<uint8_t> frame = core_test::silent_frame(f);
    std::iota(frame.begin() + 4, frame.end(), seed);
    return frame;
  }
  void load(const std::vector<uint8_t>& frame) {
    ASSERT_EQ(parse_frame_header(*decoder, frame.data()), static_cast<int32_t>(frame.size()));
    read_frame(*decoder, frame.data());
  }
  mpeg_frame_decoder* decoder = nullptr;
};

TEST_F(FrameBuffer, TheWholeLayoutIsAllocated) {
  EXPECT_EQ(frame_buffer_bytes, 512u + 2 * 4096u + 32u);
  decoder->frame_buffer[frame_buffer_bytes - 1] = 1;  // the sanitizer tree sees any shortfall
  EXPECT_EQ(decoder->frame_area, decoder->frame_buffer + 512);
}

TEST_F(FrameBuffer, HalvesAlternateAndKeepThePreviousFrame) {
  // 320 kbit/s at 32000 Hz: 1440-byte frames.
  const core_test::header_fields f{.version = 1, .layer = 3, .bitrate_index = 14, .rate_index = 2};
  const auto first = numbered_frame(f, 1), second = numbered_frame(f, 100);
  load(first);
  EXPECT_EQ(decoder->previous_frame_size, 0u);
  EXPECT_EQ(decoder->current_frame, decoder->frame_area);
  load(second);
  EXPECT_EQ(decoder->current_frame, decoder->frame_area + 4096);
  EXPECT_EQ(decoder->previous_frame_size, first.size());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), decoder->previous_frame));
  EXPECT_TRUE(std::equal(second.begin(), second.end(), decoder->current_frame));
  frame_decoder_reset(*decoder);
  load(first);
  EXPECT_EQ(decoder->previous_frame_size, 0u);
}

TEST_F(FrameBuffer, ReservoirBytesPrecedeTheMainData) {
  const core_test::header_fields f{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 0};
  const auto first = numbered_frame(f, 1), second = numbered_frame(f, 200);
  for (int round = 0; round < 2; ++round) {  // into half 1 and then into half 0
    load(round == 0 ? first : second);
    load(round == 0 ? second : first);
    const auto& previous = round == 0 ? first : second;
    const auto& current = round == 0 ? second : first;
    const uint32_t main_data_begin = 300;
    reservoir_backstep(main_data_begin, *decoder);
    const uint8_t* main_data = frame_bits.pointer;
    EXPECT_TRUE(std::equal(previous.end() - main_data_begin, previous.end(), main_data));
    EXPECT_TRUE(std::equal(current.begin() + 4 + 32, current.end(), main_data + main_data_begin));
    EXPECT_EQ(frame_bits.limit_bytes, main_data_begin + current.size() - 36);
  }
}

TEST_F(FrameBuffer, BitsBeyondTheDataReadAsZero) {
  const uint8_t data[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  frame_bit_reader reader;
  frame_bits_start(reader, data, 5);
  EXPECT_EQ(frame_bits_read(reader, 12), 0xFFFu);
  EXPECT_EQ(frame_bits_read(reader, 24), 0xFFFFFFu);
  EXPECT_EQ(frame_bits_read(reader, 8), 0xF0u);  // 4 bits of data left, then zeros
  EXPECT_EQ(frame_bits_window(reader, 40), 0u);
  EXPECT_EQ(frame_bits_window(reader, 0xFFFFFFF0u), 0u);  // far away, no wrap
  EXPECT_EQ(frame_bits_window(reader, 36), 0xF0000000u);
}

}  // namespace
