// The decoder module over ffmpeg-made streams: what dec_first_frame reports, what each call
// delivers, and the PCM against ffmpeg's own DTS decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "coherent_private.h"
#include "dts_driver.h"
#include "dts_fixtures.h"

namespace {

using namespace dts_test;

// What the module should report for one fixture. The kbps is the module's figure, not the one
// given to the encoder: surround is encoded at 1509k and expected as 1536.
struct info_case {
  const fixture_kind* kind;
  uint32_t channels;
  // Speaker codes in the order the module interleaves them; for surround that is centre, left,
  // right, side left, side right, LFE.
  std::vector<uint8_t> map;
  const char* text;
  uint32_t kbps;
};

class StreamInfo : public ::testing::TestWithParam<info_case> {};

TEST_P(StreamInfo, FirstFrameReportsTheStreamAndEachCallOneFrame) {
  DTS_REQUIRE_FFMPEG();
  const info_case& c = GetParam();
  const std::string path = make_dts(*c.kind);
  ASSERT_FALSE(path.empty());
  // The player keeps a reference to this vector, so it must outlive the player.
  const std::vector<uint8_t> file = test_support::read_file(path);
  dts_player player(file);
  ASSERT_EQ(player.opened(), MODULE_OK);
  // Checked before first_frame, so this value comes from the open alone and not from the stream.
  EXPECT_EQ(player.audio().bits_per_sample, 1u);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  const audio_record& audio = player.audio();
  EXPECT_EQ(audio.sample_rate, uint32_t(c.kind->rate));
  EXPECT_EQ(audio.channels, c.channels);
  EXPECT_EQ(audio.out_channels, c.channels);
  EXPECT_EQ(std::vector<uint8_t>(audio.channel_map, audio.channel_map + c.channels), c.map);
  EXPECT_STREQ(audio.channel_text, c.text);
  EXPECT_EQ(audio.bitrate_kbps, c.kbps);
  EXPECT_EQ(audio.pcm_block, 512u);  // ffmpeg writes frames of two 256-sample blocks
  EXPECT_GT(player.stream().frame_bytes, 0u);
  // Stops after four good calls; fewer counts would mean that the input ran out or a call failed.
  player.decode_all(4);
  ASSERT_EQ(player.result().counts.size(), 4u);
  // pcm_count covers all channels together: 3072 for a surround frame of 512 sample frames.
  for (uint32_t count : player.result().counts) EXPECT_EQ(count, 512u * c.channels);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, StreamInfo,
    ::testing::Values(info_case{&mono, 1, {0}, "1.0 chan", 1411}, info_case{&stereo, 2, {0, 1}, "2.0 chan", 768},
                      info_case{&surround, 6, {2, 0, 1, 7, 8, 5}, "5.1 chan", 1536},
                      info_case{&quad, 4, {0, 1, 7, 8}, "4.0 chan", 1411},
                      info_case{&cd_rate, 2, {0, 1}, "2.0 chan", 1411}),
    [](const auto& info) { return std::string(info.param.kind->name); });

}  // namespace

namespace {

using namespace dts_test;

// One decoder run and the place in ffmpeg's output where its PCM should begin.
struct pcm_case {
  const fixture_kind* kind;
  uint8_t stream_flags;
  // With flags 0 delivery starts at frame 2, so 1024 sample frames of the reference are skipped;
  // with 0x04 it starts one frame earlier. A wrong index would compare different moments of the
  // sweeping tones and exceed the limits.
  size_t first_frame;  // index of the first frame we deliver
};

class ReferencePcm : public ::testing::TestWithParam<pcm_case> {};

TEST_P(ReferencePcm, EqualsFfmpegsDecoderChannelByChannel) {
  DTS_REQUIRE_FFMPEG();
  const pcm_case& c = GetParam();
  const std::string path = make_dts(*c.kind, 2.0);
  ASSERT_FALSE(path.empty());
  const std::vector<uint8_t> file = test_support::read_file(path);
  const std::vector<float> reference = reference_pcm(path);
  // The flags are set in the stream record before the module is opened.
  dts_player player(file, 4096, false, c.stream_flags);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  const audio_record& audio = player.audio();
  // Counted per channel, so that a short scrap of output cannot pass as agreement.
  ASSERT_GT(player.result().pcm.size() / audio.channels, 10000u);
  const agreement a = compare_with_reference(
      player.result().pcm, std::vector<uint8_t>(audio.channel_map, audio.channel_map + audio.channels), reference,
      c.first_frame * 512);
  // A comparison that cannot be made, for example when our PCM runs past the reference, comes back
  // as 1e9 and fails here too.
  EXPECT_LT(a.worst, worst_error_limit);
  EXPECT_LT(a.rms, rms_error_limit);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferencePcm,
                         ::testing::Values(pcm_case{&stereo, 0, 2}, pcm_case{&stereo, 0x04, 1},
                                           pcm_case{&surround, 0, 2}, pcm_case{&mono, 0, 2}, pcm_case{&quad, 0, 2},
                                           pcm_case{&cd_rate, 0, 2}),
                         [](const auto& info) {
                           // Stereo is run twice, and gtest needs unique names: the run with flags
                           // becomes "stereo_first".
                           return std::string(info.param.kind->name) + (info.param.stream_flags ? "_first" : "");
                         });

}  // namespace
