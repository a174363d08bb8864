// The decoder driver's calling order, seen from inside a scripted decoder plug-in that reports
// every call it receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "decode_road/decoder_stream.h"
#include "host/fake_stream.h"
#include "loader/plugin_library.h"
#include "services/service_table.h"

namespace {

using namespace zhost;

class DecoderDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library = plugin_library::load(std::string(ZINTARO_TEST_PLUGIN_DIR) + "/host_test_plugin.so", &error);
    ASSERT_TRUE(library) << error;
    table = static_cast<const decoder_module_table*>(library->find(MODULE_TYPE_DECODER)->entry->module_table);
  }

  // Tag, then audio 2x3 of 1, a warm-up frame, audio 2x2 of 2, audio 2x1 of -3.
  static std::vector<uint8_t> tagged_stream() {
    std::vector<uint8_t> bytes;
    fake::add_id3v2(bytes, 23);
    fake::add_frame(bytes, 'A', 2, 3, 1);
    fake::add_frame(bytes, 'W', 2, 0, 0);
    fake::add_frame(bytes, 'A', 2, 2, 2);
    fake::add_frame(bytes, 'A', 2, 1, -3);
    return bytes;
  }

  std::unique_ptr<decoder_stream> make(std::vector<uint8_t> bytes, uint32_t block, uint32_t mode = 1) {
    decoder_settings settings;
    settings.codec_id = FAKE_CODEC_ID;
    settings.block_bytes = block;
    settings.channel_mode = mode;
    return std::make_unique<decoder_stream>(*table, std::move(bytes), settings, library.get());
  }

  // Open, first frame, restart, decode to the end; the samples at full scale +-1.0.
  static std::vector<float> play(decoder_stream& stream) {
    EXPECT_EQ(stream.open(), MODULE_OK);
    EXPECT_EQ(stream.first_frame(), MODULE_OK);
    stream.restart();
    std::vector<float> all, part;
    for (int calls = 0; calls < 1000; ++calls) {
      const decode_step step = stream.decode();
      stream.unit_samples(step, part);
      all.insert(all.end(), part.begin(), part.end());
      if (step.end) break;
    }
    stream.close();
    return all;
  }

  std::unique_ptr<plugin_library> library;
  const decoder_module_table* table = nullptr;
};

std::vector<float> expected_samples() {
  std::vector<float> samples(6, 256 / 32768.0f);
  samples.insert(samples.end(), 4, 512 / 32768.0f);
  samples.insert(samples.end(), 2, -768 / 32768.0f);
  return samples;
}

TEST_F(DecoderDriver, FollowsThePlayersCallingOrder) {
  message_capture capture;
  auto stream = make(tagged_stream(), 9);
  EXPECT_EQ(play(*stream), expected_samples());
  const auto& lines = capture.lines();
  const auto names = fake::call_names(lines);
  ASSERT_GE(names.size(), 6u);

  // Presets: the codec, no pass-through, all channels, a clean record.
  EXPECT_EQ(lines[0].substr(lines[0].find("codec")), "codec=0x1F001 options=0 mode=1 data_null=1 text_null=1");
  // The first frame reads the file from its first byte (the tag's "I") until it returns 0.
  size_t i = 1;
  EXPECT_EQ(fake::field(lines[i], "first"), "49");
  while (names[i] == "dec_first_frame" && fake::field(lines[i], "result") != "0") ++i;
  ASSERT_EQ(names[i], "dec_first_frame");
  // Then the restart, and input again from the byte after the tag.
  ASSERT_EQ(lines[++i].substr(0, 9), "dec_clear");
  EXPECT_EQ(fake::field(lines[i], "flags"), "2");
  EXPECT_EQ(fake::field(lines[++i], "first"), "5A");
  // Every decode finds pcm_count zeroed; the last ones get no new input until the module
  // answers MODULE_ERR_NO_DATA.
  size_t decodes = 0;
  for (; i < names.size() && names[i] == "dec_decode"; ++i, ++decodes) EXPECT_EQ(fake::field(lines[i], "count_in"), "0");
  EXPECT_EQ(fake::field(lines[i - 1], "result"), "-1");
  EXPECT_EQ(fake::field(lines[i - 1], "fill"), "0");
  EXPECT_EQ(decodes, 5u);  // four frames, then the end
  ASSERT_EQ(i + 1, names.size());
  EXPECT_EQ(names[i], "dec_close");
  // dec_deinit waits for the unload.
  library.reset();
  EXPECT_EQ(capture.lines().back(), "dec_deinit");
}

TEST_F(DecoderDriver, BlockSizeChangesNothingButTheCalls) {
  for (uint32_t block : {1u, 5u, 7u, 40u, 41u, 1000u}) {
    SCOPED_TRACE(block);
    message_capture capture;
    auto stream = make(tagged_stream(), block);
    EXPECT_EQ(play(*stream), expected_samples());
    // Offered more than it holds, the module takes part; the rest is offered again.
    if (block == 1000) {
      const auto& first = capture.lines()[1];
      EXPECT_EQ(fake::field(first, "fill"), std::to_string(tagged_stream().size()));
      EXPECT_EQ(fake::field(first, "used"), std::to_string(FAKE_INPUT_CAPACITY));
    }
  }
}

TEST_F(DecoderDriver, ChannelModeIsPreset) {
  message_capture capture;
  auto stream = make(tagged_stream(), 16, 0);
  const std::vector<float> samples = play(*stream);
  EXPECT_EQ(samples.size(), 6u);  // one channel of 3 + 2 + 1
  EXPECT_EQ(fake::field(capture.lines()[0], "mode"), "0");
  EXPECT_EQ(stream->audio().out_channels, 1u);
}

TEST_F(DecoderDriver, SeekClearsWithoutFlagsAndOffersInputFromTheBitRatePosition) {
  message_capture capture;
  auto stream = make(tagged_stream(), 64);
  ASSERT_EQ(stream->open(), MODULE_OK);
  ASSERT_EQ(stream->first_frame(), MODULE_OK);
  uint64_t position = 0;
  ASSERT_TRUE(stream->byte_position_for_ms(14, &position));  // 8 kbit/s: one byte per millisecond
  EXPECT_EQ(position, 33u + 14u);
  stream->seek_to_byte(position, 0);
  capture.clear();
  std::vector<float> all, part;
  for (decode_step step; !step.end;) {
    step = stream->decode();
    stream->unit_samples(step, part);
    all.insert(all.end(), part.begin(), part.end());
  }
  const std::vector<float> expected = expected_samples();
  EXPECT_EQ(all, std::vector<float>(expected.begin() + 6, expected.end()));
  EXPECT_EQ(fake::field(capture.lines()[0], "fill"), std::to_string(2 * FAKE_FRAME_BYTES));
}

TEST_F(DecoderDriver, StreamErrorsAreReportedAndDecodingGoesOn) {
  std::vector<uint8_t> bytes;
  fake::add_frame(bytes, 'A', 1, 2, 1);
  fake::add_frame(bytes, 'E', 1, 0, 0);
  fake::add_frame(bytes, 'A', 1, 1, 4);
  message_capture capture;
  auto stream = make(bytes, 7);
  ASSERT_EQ(stream->open(), MODULE_OK);
  ASSERT_EQ(stream->first_frame(), MODULE_OK);
  stream->restart();
  std::vector<int32_t> results;
  for (decode_step step; !step.end;) {
    step = stream->decode();
    results.push_back(step.result);
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, MODULE_ERR_STREAM, 0, MODULE_ERR_NO_DATA}));
  EXPECT_TRUE(stream->faults().empty());
}

TEST_F(DecoderDriver, FirstFrameEndsWithNoDataWhenInputRunsOut) {
  std::vector<uint8_t> bytes;
  fake::add_id3v2(bytes, 100);
  auto stream = make(bytes, 16);
  message_capture capture;
  ASSERT_EQ(stream->open(), MODULE_OK);
  EXPECT_EQ(stream->first_frame(), MODULE_ERR_NO_DATA);
  EXPECT_EQ(stream->stream_start(), 110u);
}

TEST_F(DecoderDriver, TwoStreamsInterleaveCallByCall) {
  std::vector<uint8_t> other;
  fake::add_frame(other, 'A', 1, 4, 9);
  fake::add_frame(other, 'A', 1, 4, 8);
  message_capture capture;
  auto first = make(tagged_stream(), 11);
  auto second = make(other, 3);
  for (auto* stream : {first.get(), second.get()}) {
    ASSERT_EQ(stream->open(), MODULE_OK);
    ASSERT_EQ(stream->first_frame(), MODULE_OK);
    stream->restart();
  }
  std::vector<float> a, b, part;
  while (!first->finished() || !second->finished()) {
    for (auto [stream, out] : {std::pair{first.get(), &a}, std::pair{second.get(), &b}}) {
      if (stream->finished()) continue;
      stream->unit_samples(stream->decode(), part);
      out->insert(out->end(), part.begin(), part.end());
    }
  }
  first->close();
  second->close();
  EXPECT_EQ(a, expected_samples());
  std::vector<float> expected_b(4, 9 * 256 / 32768.0f);
  expected_b.insert(expected_b.end(), 4, 8 * 256 / 32768.0f);
  EXPECT_EQ(b, expected_b);
  // The two streams' decode calls alternate while both have input, and each is closed once.
  std::vector<std::string> ids;
  for (const auto& line : capture.lines())
    if (line.rfind("dec_decode", 0) == 0) ids.push_back(line.substr(11, line.find(' ', 11) - 11));
  ASSERT_GE(ids.size(), 6u);
  EXPECT_NE(ids[0], ids[1]);
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(ids[i], ids[i - 2]);
  EXPECT_EQ(std::count_if(capture.lines().begin(), capture.lines().end(),
                          [](const std::string& line) { return line.rfind("dec_close", 0) == 0; }),
            2);
}

}  // namespace

namespace {

// A module without dec_first_frame (as the Opus module has none) is driven from dec_open straight
// to dec_decode: the driver never calls through the empty slot.
TEST_F(DecoderDriver, ModuleWithoutFirstFrameIsNeverCalledThroughTheEmptySlot) {
  decoder_module_table without_first_frame = *table;
  without_first_frame.dec_first_frame = nullptr;
  decoder_settings settings;
  settings.codec_id = FAKE_CODEC_ID;
  decoder_stream stream(without_first_frame, tagged_stream(), settings, library.get());
  ASSERT_EQ(stream.open(), MODULE_OK);
  EXPECT_FALSE(stream.has_first_frame());
  bool input_ended = true;
  EXPECT_EQ(stream.first_frame_call(&input_ended), MODULE_OK);
  EXPECT_FALSE(input_ended);
  EXPECT_EQ(stream.first_frame(), MODULE_OK);
  stream.close();
}

}  // namespace
