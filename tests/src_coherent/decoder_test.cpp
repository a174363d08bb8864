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

struct info_case {
  const fixture_kind* kind;
  uint32_t channels;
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
  const std::vector<uint8_t> file = test_support::read_file(path);
  dts_player player(file);
  ASSERT_EQ(player.opened(), MODULE_OK);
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
  player.decode_all(4);
  ASSERT_EQ(player.result().counts.size(), 4u);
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

// ffmpeg's interleaved position of each of our speaker codes.
int ffmpeg_slot(uint8_t code, int channels) {
  if (channels == 6) {
    switch (code) {
      case CHANNEL_FRONT_LEFT: return 0;
      case CHANNEL_FRONT_RIGHT: return 1;
      case CHANNEL_FRONT_CENTRE: return 2;
      case CHANNEL_LFE: return 3;
      case CHANNEL_SIDE_LEFT: return 4;
      case CHANNEL_SIDE_RIGHT: return 5;
    }
  }
  if (channels == 4) return code == CHANNEL_SIDE_LEFT ? 2 : code == CHANNEL_SIDE_RIGHT ? 3 : code;
  return code;
}

struct pcm_case {
  const fixture_kind* kind;
  uint8_t stream_flags;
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
  dts_player player(file, 4096, false, c.stream_flags);
  ASSERT_EQ(player.first_frame(), MODULE_OK);
  player.decode_all();
  const audio_record& audio = player.audio();
  const int channels = int(audio.channels);
  const std::vector<float>& ours = player.result().pcm;
  const size_t offset = c.first_frame * 512;
  const size_t frames = ours.size() / channels;
  const size_t settling = 1024;  // the synthesis history of frames that were only parsed
  ASSERT_GT(frames, 10000u);
  ASSERT_LE((offset + frames) * channels, reference.size());
  double worst_settled = 0, square_sum = 0;
  size_t settled = 0;
  for (int ch = 0; ch < channels; ++ch) {
    const int slot = ffmpeg_slot(audio.channel_map[ch], channels);
    for (size_t i = 0; i < frames; ++i) {
      const double error = std::fabs(double(ours[i * channels + ch]) - reference[(offset + i) * channels + slot]);
      if (i < settling) continue;
      worst_settled = std::max(worst_settled, error);
      square_sum += error * error;
      ++settled;
    }
  }
  const double rms = std::sqrt(square_sum / double(settled));
  // Two independent decoders of a lossy format: measured here 5.4e-4 to 6.9e-4 at worst and
  // 3.5e-4 to 3.9e-4 RMS against tones of 0.4, while the first 1024 samples settle.
  EXPECT_LT(worst_settled, 2e-3);
  EXPECT_LT(rms, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferencePcm,
                         ::testing::Values(pcm_case{&stereo, 0, 2}, pcm_case{&stereo, 0x04, 1},
                                           pcm_case{&surround, 0, 2}, pcm_case{&mono, 0, 2}, pcm_case{&quad, 0, 2},
                                           pcm_case{&cd_rate, 0, 2}),
                         [](const auto& info) {
                           return std::string(info.param.kind->name) + (info.param.stream_flags ? "_first" : "");
                         });

}  // namespace
