// The module slots over small streams of silent frames: tag skipping, the search limits,
// stream parameters by channel mode, pass-through and the start after a restart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "core_frames.h"
#include "core_module_driver.h"

namespace {

using core_test::header_fields;
using core_test::module_driver;

// 32 kbit/s layer II at 48000 Hz: 96-byte frames.
const header_fields small_layer2{.version = 1, .layer = 2, .bitrate_index = 1, .rate_index = 1, .mode = 0};

std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class MpegModule : public ::testing::Test {
 protected:
  // The drivers are locals of the test bodies, so their destructors have closed every stream
  // before the shared tables are released here.
  void TearDown() override { mpegaudio_deinit(); }
};

// The tag takes 10 + 2038 = 2048 bytes. Two blocks of 1000 end inside it, and the third offers its
// last 48 bytes together with the frames.
TEST_F(MpegModule, TagInSmallBlocksAsksForMoreUntilSkipped) {
  module_driver d(concat({core_test::id3v2_tag(2038), core_test::silent_frames(small_layer2, 8)}), 1, 0x50);
  d.block = 1000;
  ASSERT_EQ(d.open(), MODULE_OK);
  EXPECT_EQ(d.first_frame_call(), MODULE_ERR_NO_DATA);
  EXPECT_EQ(d.first_frame_call(), MODULE_ERR_NO_DATA);
  EXPECT_EQ(d.first_frame_call(), MODULE_OK);
  EXPECT_EQ(d.stream.codec_id, 0x50u);
  EXPECT_EQ(d.audio.sample_rate, 48000u);
}

TEST_F(MpegModule, EveryLeadingTagIsSkipped) {
  // Tags larger than the search limit: searching through one would give up.
  struct { std::vector<uint8_t> tags; size_t block; } cases[] = {
      {concat({core_test::id3v2_tag(100), core_test::id3v2_tag(20000)}), 1 << 20},
      {concat({core_test::id3v2_tag(20000, true), core_test::id3v2_tag(16000), core_test::id3v2_tag(5)}), 777},
      // The first call sees only part of the tag header.
      {core_test::id3v2_tag(20000), 5},
  };
  // Tags in a row, a tag with a footer (10 more bytes to skip) and a tag header split over two
  // calls must all end at the same first frame. Blocks of 777 bytes let the tag borders fall at
  // odd places within a block.
  for (auto& c : cases) {
    SCOPED_TRACE(c.block);
    module_driver d(concat({c.tags, core_test::silent_frames(small_layer2, 8)}), 1, 0x50);
    d.block = c.block;
    ASSERT_EQ(d.open(), MODULE_OK);
    EXPECT_EQ(d.first_frame(), MODULE_OK);
    EXPECT_EQ(d.audio.sample_rate, 48000u);
  }
}

TEST_F(MpegModule, AFewBytesOfATagHeaderWaitForMore) {
  const std::vector<uint8_t> start = {'I', 'D', '3', 4, 0};
  module_driver d(start, 1, 0x50);
  ASSERT_EQ(d.open(), MODULE_OK);
  EXPECT_EQ(d.first_frame_call(), MODULE_ERR_NO_DATA);
  // Asking again without new input must give the same answer, not turn the half tag header into an
  // error or a frame.
  EXPECT_EQ(d.first_frame_call(), MODULE_ERR_NO_DATA);
  EXPECT_EQ(d.decode_call(), MODULE_ERR_NO_DATA);
  EXPECT_EQ(d.audio.pcm_count, 0u);
}

// The default block is larger than either input, so one call sees all the zeros. The limit lies
// between the two sizes: 14000 bytes still ask for more, 15000 end the search.
TEST_F(MpegModule, SearchGivesUpAfterTheLimit) {
  struct { size_t zeros; int32_t result; } cases[] = {{15000, MODULE_ERR_STREAM}, {14000, MODULE_ERR_NO_DATA}};
  for (const auto& c : cases) {
    module_driver d(std::vector<uint8_t>(c.zeros, 0));
    ASSERT_EQ(d.open(), MODULE_OK);
    EXPECT_EQ(d.first_frame_call(), c.result) << c.zeros;
  }
}

TEST_F(MpegModule, StreamParametersFollowTheChannelMode) {
  struct row {
    header_fields fields;
    uint32_t channel_mode, out_channels, pcm_block;
    const char* text;
  };
  // With channel_mode 1 the output follows the stream, while 0 and 2 give one channel from a
  // two-channel stream in these rows. The joint row with mode_extension 0 also expects "msStereo";
  // only extension 1 gives "i-Stereo". MPEG-2 layer III has one granule per frame, hence 576.
  const row rows[] = {
      {{.version = 1, .layer = 2, .bitrate_index = 1, .rate_index = 1, .mode = 3}, 1, 1, 1152, nullptr},
      {{.version = 1, .layer = 2, .bitrate_index = 1, .rate_index = 1, .mode = 0}, 1, 2, 1152, nullptr},
      {{.version = 1, .layer = 2, .bitrate_index = 1, .rate_index = 1, .mode = 2}, 0, 1, 1152, "DualChan"},
      {{.version = 1, .layer = 3, .bitrate_index = 9, .mode = 1}, 2, 1, 1152, "msStereo"},
      {{.version = 1, .layer = 3, .bitrate_index = 9, .mode = 1, .mode_extension = 1}, 1, 2, 1152, "i-Stereo"},
      {{.version = 2, .layer = 3, .bitrate_index = 8, .mode = 1, .mode_extension = 2}, 1, 2, 576, "msStereo"},
      {{.version = 2, .layer = 2, .bitrate_index = 8, .mode = 0}, 1, 2, 1152, nullptr},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.fields.layer * 100 + r.fields.version * 10 + r.fields.mode);
    module_driver d(core_test::silent_frames(r.fields, 5), r.channel_mode, r.fields.layer == 2 ? 0x50 : 0x55);
    ASSERT_EQ(d.open(), MODULE_OK);
    ASSERT_EQ(d.first_frame(), MODULE_OK);
    EXPECT_EQ(d.audio.out_channels, r.out_channels);
    EXPECT_EQ(d.audio.pcm_block, r.pcm_block);
    // channels describes the stream and out_channels what is delivered: the joint row with
    // channel_mode 2 has 2 and 1.
    EXPECT_EQ(d.audio.channels, r.fields.mode == 3 ? 1u : 2u);
    EXPECT_EQ(d.audio.bits_per_sample, 16u);
    if (r.text == nullptr)
      EXPECT_EQ(d.audio.channel_text, nullptr);
    else
      EXPECT_STREQ(d.audio.channel_text, r.text);
  }
}

TEST_F(MpegModule, PassThroughHandsOverEveryFrameUnchanged) {
  std::vector<uint8_t> input;
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < 12; ++i) {
    header_fields f = small_layer2;
    f.bitrate_index = 1 + i % 5;
    f.padding = i % 2;
    frames.push_back(core_test::silent_frame(f, uint8_t(0xA0 + i)));
    input.insert(input.end(), frames.back().begin(), frames.back().end());
  }
  // The option chooses pass-through at every call; decoder_flags only reports what open saw.
  struct choice_case {
    const char* name;
    uint32_t flags_before_open, options_at_open, options_after_open;
    bool passed_through;
  } cases[] = {
      {"asked at open", 0, DECODER_OPTION_PASSTHROUGH, DECODER_OPTION_PASSTHROUGH, true},
      {"flag left from an earlier stream", DECODER_FLAG_PASSTHROUGH, 0, 0, false},
      {"asked after open", 0, 0, DECODER_OPTION_PASSTHROUGH, true},
  };
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.name);
    module_driver d(input, 1, 0x50);
    d.block = 100;
    d.audio.decoder_flags = c.flags_before_open;
    ASSERT_EQ(d.open(c.options_at_open), MODULE_OK);
    EXPECT_EQ((d.audio.decoder_flags & DECODER_FLAG_PASSTHROUGH) != 0,
              (c.flags_before_open | c.options_at_open) != 0);
    d.audio.decoder_options = c.options_after_open;
    ASSERT_EQ(d.first_frame(), MODULE_OK);
    std::vector<std::vector<uint8_t>> out;
    for (int calls = 0; calls < 200 && out.size() < frames.size(); ++calls) {
      if (d.decode_call() != MODULE_OK || d.audio.pcm_count == 0) continue;
      const auto* bytes = reinterpret_cast<const uint8_t*>(d.pcm.data());
      out.emplace_back(bytes, bytes + d.audio.pcm_count * (c.passed_through ? 1 : sizeof(float)));
    }
    if (!c.passed_through) {
      ASSERT_FALSE(out.empty());
      EXPECT_EQ(out[0].size(), size_t{d.audio.pcm_block} * d.audio.out_channels * sizeof(float)) << "a decoded frame";
      continue;
    }
    // The frame at which the first frame stopped (the third) is the first one passed through.
    ASSERT_EQ(out.size(), frames.size() - 2);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], frames[i + 2]) << i;
  }
}

// The input buffer takes what a buffer of 2 x 8960 bytes takes that compacts whenever an append
// does not fit behind its data, over a stream long enough for its store to be reused many times.
TEST_F(MpegModule, InputTakesWhatACompactingBufferTakes) {
  std::vector<uint8_t> input;
  std::vector<std::vector<uint8_t>> frames;
  for (int i = 0; i < 1500; ++i) {
    frames.push_back(core_test::silent_frame(small_layer2));
    for (size_t k = 4; k < frames.back().size(); ++k) frames.back()[k] = uint8_t(i * 7 + k);  // a byte out of place shows
    input.insert(input.end(), frames.back().begin(), frames.back().end());
  }
  const uint32_t frame = static_cast<uint32_t>(frames[0].size()), capacity = 2 * 8960;
  for (size_t block : {size_t{4096}, size_t{1000}, size_t{30000}}) {
    SCOPED_TRACE(block);
    module_driver d(input, 1, 0x50);
    d.block = block;
    ASSERT_EQ(d.open(DECODER_OPTION_PASSTHROUGH), MODULE_OK);
    ASSERT_EQ(d.first_frame(), MODULE_OK);
    d.restart(0);
    uint32_t end = 0, read = 0;  // the model's data end and read position in bytes
    size_t passed = 0;
    while (d.position < input.size() || end - read >= frame) {
      const uint32_t offered = static_cast<uint32_t>(std::min(block, input.size() - d.position));
      if (capacity - end < offered) end -= std::exchange(read, 0);
      const uint32_t taken = std::min(offered, capacity - end);
      end += taken;
      ASSERT_EQ(d.decode_call(), end - read >= frame ? MODULE_OK : MODULE_ERR_NO_DATA);
      ASSERT_EQ(d.stream.bytes_used, taken);
      if (d.audio.pcm_count == 0) continue;
      read += frame;
      const auto* bytes = reinterpret_cast<const uint8_t*>(d.pcm.data());
      ASSERT_EQ(std::vector<uint8_t>(bytes, bytes + d.audio.pcm_count), frames[passed]) << passed;
      ++passed;
    }
    EXPECT_EQ(passed, frames.size());
  }
}

TEST_F(MpegModule, DecodedLayer2FramesComeOutWhole) {
  module_driver d(core_test::silent_frames(small_layer2, 6), 1, 0x50);
  ASSERT_EQ(d.open(), MODULE_OK);
  ASSERT_EQ(d.first_frame(), MODULE_OK);
  // The search for the first frame has already moved through the input. Going back to byte 0 makes
  // all six frames count.
  d.restart(0);
  int frames = 0;
  while (d.decode_call() == MODULE_OK) {
    // 1152 samples for each of two channels.
    ASSERT_EQ(d.audio.pcm_count, 2304u);
    ++frames;
  }
  EXPECT_EQ(frames, 6);
}

}  // namespace

namespace {

// 128 kbit/s layer III at 44100 Hz: 417-byte frames.
const header_fields layer3_128{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 0, .mode = 1};

// Calls until the first one that delivers PCM; its number (1-based), or 0 when none does.
int first_output_call(module_driver& d, int limit = 20) {
  for (int call = 1; call <= limit; ++call) {
    // A result other than MODULE_OK also gives 0, so the callers see a failure and a missing
    // output as the same wrong number.
    if (d.decode_call() != MODULE_OK) return 0;
    if (d.audio.pcm_count != 0) return call;
  }
  return 0;
}

TEST_F(MpegModule, RestartOutputsTheFirstFrameAtOnceWhateverTheSearchSkipped) {
  const std::vector<uint8_t> junk(300, 0x55);
  module_driver d(concat({junk, core_test::silent_frames(layer3_128, 10)}));
  ASSERT_EQ(d.open(), MODULE_OK);
  ASSERT_EQ(d.first_frame(), MODULE_OK);
  // The restart points at the first real frame, just behind the junk. Output on the very first
  // call shows that no warm-up is done after a restart.
  d.restart(junk.size());
  EXPECT_EQ(first_output_call(d), 1);
  EXPECT_EQ(d.audio.pcm_count, 2304u);
}

TEST_F(MpegModule, WithoutARestartDecodingGoesOnAfterTheThirdFrame) {
  module_driver d(core_test::silent_frames(layer3_128, 10));
  ASSERT_EQ(d.open(), MODULE_OK);
  ASSERT_EQ(d.first_frame(), MODULE_OK);
  // The fourth frame is decoded without output, the fifth is the first delivered.
  EXPECT_EQ(first_output_call(d), 2);
  // Starts at 1 because first_output_call has already taken the first delivered frame. The loop
  // adds frames six to ten.
  int delivered = 1;
  while (d.decode_call() == MODULE_OK) delivered += d.audio.pcm_count != 0;
  EXPECT_EQ(delivered, 10 - 4);
}

TEST_F(MpegModule, SeekVerifiesAndWarmsUp) {
  // The shorter the frames, the more calls pass before output: 313 bytes at 96 kbit/s need three,
  // 417 bytes two, and 835 bytes at 256 kbit/s deliver at once.
  struct { int bitrate_index; int first_output; } cases[] = {{9, 2}, {7, 3}, {13, 1}};  // 128, 96, 256 kbit/s
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bitrate_index);
    header_fields f = layer3_128;
    f.bitrate_index = c.bitrate_index;
    module_driver d(core_test::silent_frames(f, 30));
    ASSERT_EQ(d.open(), MODULE_OK);
    ASSERT_EQ(d.first_frame(), MODULE_OK);
    // Clearing with 0 instead of DEC_CLEAR_RESTART is the seek case: the position may lie
    // anywhere, and warm-up frames are decoded without output.
    mpegaudio_clear(&d.audio, 0);
    // For 128 kbit/s this is 10 * 417 + 50 = 4220, so the decoder must first find the next header.
    d.position = 10 * core_test::frame_length(f) + 50;  // inside a frame
    EXPECT_EQ(first_output_call(d), c.first_output + 0);
  }
}

}  // namespace
