// Multichannel Opus on the stand-in's roads: the channels in the WAV order through convert,
// the player's channel mode (the first channel, or a mono mix) on a 5.1 stream, and the stereo
// mix-down for a writer that takes two channels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>

#include "support/ogg_fixtures.h"
#include "support/writer_peers.h"

namespace {

using namespace ogg_fixtures;

const std::vector<double> tones{300, 500, 700, 60, 900, 1100, 1300, 1500};

// One tone per channel in the WAV order (L R C LFE BL BR SL SR), at half scale.
std::string tone_opus(const std::string& dir, const std::string& name, uint32_t channels) {
  std::string synth;
  for (uint32_t ch = 0; ch < channels; ++ch) synth += "sine " + std::to_string(int(tones[ch])) + " ";
  if (sox_wav(dir + "/" + name + ".wav", 48000, channels, 1, synth + "vol 0.5").empty()) return {};
  const std::string opus = dir + "/" + name + ".opus";
  return encode("opusenc --quiet", "", dir + "/" + name + ".wav", opus) ? opus : std::string();
}

bool plugin_built(const char* name) { return std::filesystem::exists(std::string(ZINTARO_PLUGIN_DIR) + "/" + name + ".so"); }

class OpusChannels : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"sox", "opusenc"})
      if (!test_support::tool_available(tool)) GTEST_SKIP() << tool << " is not installed";
    dir = work_dir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  test_support::command_result convert(const std::string& file, const std::string& writer) const {
    return run_command("cd " + quoted(dir) + " && " + ZINTARO_ZHOST + " convert --force --plugins " +
                       quoted(ZINTARO_PLUGIN_DIR) + " " + file + " --writer " + writer);
  }
  std::string dir;
};

// Multichannel Opus through convert: the FLAC and WavPack writers receive the WAV order, so each
// channel of what flac and wvunpack give back carries the tone of the same channel of the
// input, and the files hold zhost decode's samples.
TEST_F(OpusChannels, ConvertKeepsEachChannelInItsPlace) {
  for (const uint32_t channels : {3u, 6u, 8u}) {
    const std::string name = "tones" + std::to_string(channels);
    ASSERT_FALSE(tone_opus(dir, name, channels).empty());
    const decoded ours = zhost_decode(dir + "/" + name + ".opus", dir + "/" + name + "_ours.wav");
    ASSERT_EQ(ours.status, 0) << ours.output;
    const std::vector<double> expected(tones.begin(), tones.begin() + channels);
    for (const test_support::writer_peer& w : {test_support::flac_peer, test_support::wavpack_peer}) {
      SCOPED_TRACE(name + " through " + w.writer);
      if (!w.ready()) continue;
      const auto run = convert(name + ".opus", w.writer);
      ASSERT_EQ(run.status, 0) << run.output;
      const std::string back = dir + "/" + name + "_" + w.writer + ".wav";
      ASSERT_TRUE(w.decode(dir + "/" + name + w.extension, back));
      const decoded file = read_wav(back);
      ASSERT_EQ(file.channels, channels);
      ASSERT_EQ(file.samples.size(), ours.samples.size());
      EXPECT_LE(max_difference(file.samples, 0, ours.samples, 0), 1.0 / 32768);
      for (uint32_t ch = 0; ch < channels; ++ch)
        EXPECT_EQ(dominant(file.samples, channels, ch, expected, 48000), tones[ch]) << "channel " << ch;
    }
  }
}

// --channel-mode on a module without a channel mode of its own: 0 keeps the front left, 2 is
// the mean of the stereo mix-down, which is ffmpeg's "-ac 2" to integers (normalised) within
// half a 16-bit step.
TEST_F(OpusChannels, ChannelModeTakesTheFrontLeftOrTheMix) {
  if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string opus = tone_opus(dir, "six", 6);
  ASSERT_FALSE(opus.empty());
  const decoded all = zhost_decode(opus, dir + "/all.wav");
  ASSERT_EQ(all.status, 0) << all.output;
  const decoded first = zhost_decode(opus, dir + "/first.wav", "--channel-mode 0");
  ASSERT_EQ(first.status, 0) << first.output;
  ASSERT_EQ(first.channels, 1u);
  ASSERT_EQ(first.samples.size() * 6, all.samples.size());
  for (size_t i = 0; i < first.samples.size(); ++i) ASSERT_EQ(first.samples[i], all.samples[6 * i]) << "frame " << i;

  const decoded mix = zhost_decode(opus, dir + "/mix.wav", "--channel-mode 2");
  ASSERT_EQ(mix.status, 0) << mix.output;
  ASSERT_EQ(mix.channels, 1u);
  const auto peer = run_command("ffmpeg -v error -i " + quoted(dir + "/all.wav") + " -ac 2 -f s16le -");
  ASSERT_EQ(peer.status, 0) << peer.output;
  std::vector<int16_t> stereo(peer.output.size() / 2);
  std::memcpy(stereo.data(), peer.output.data(), stereo.size() * 2);
  ASSERT_EQ(stereo.size(), mix.samples.size() * 2);
  double worst = 0;
  for (size_t i = 0; i < mix.samples.size(); ++i)
    worst = std::max(worst, std::fabs(mix.samples[i] - (stereo[2 * i] + stereo[2 * i + 1]) / 2.0 / 32768));
  EXPECT_LE(worst, 1.0 / 32768);
}

// A writer that takes two channels (the MP3 writer) gets the stereo mix-down: each front tone
// on its own side, the centre on both, the LFE left out.
TEST_F(OpusChannels, SurroundThroughLameKeepsEachFrontOnItsSide) {
  if (!plugin_built("enc_layer3")) GTEST_SKIP() << "enc_layer3 is not built";
  if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  ASSERT_FALSE(tone_opus(dir, "six", 6).empty());
  const auto run = convert("six.opus", "LAME");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("zhost: LAME takes 2 channels: the 6 channels are mixed down to stereo"), std::string::npos)
      << run.output;
  const auto peer = run_command("ffmpeg -v error -i " + quoted(dir + "/six.MP3") + " -f f32le -");
  ASSERT_EQ(peer.status, 0) << peer.output;
  std::vector<float> stereo(peer.output.size() / 4);
  std::memcpy(stereo.data(), peer.output.data(), stereo.size() * 4);
  ASSERT_GT(stereo.size(), 48000u);
  const auto power = [&](uint32_t side, double hz) { return tone_power(stereo, 2, side, hz, 48000); };
  EXPECT_GT(power(0, 300), 100 * power(0, 500)) << "the front left on the left";
  EXPECT_GT(power(1, 500), 100 * power(1, 300)) << "the front right on the right";
  EXPECT_GT(power(0, 900), 100 * power(0, 1100)) << "the left surround on the left";
  EXPECT_GT(power(1, 1100), 100 * power(1, 900)) << "the right surround on the right";
  for (uint32_t side : {0u, 1u}) {
    EXPECT_GT(power(side, 700), power(side, 300 + 200 * side) / 4) << "the centre at -3 dB on both sides";
    EXPECT_LT(power(side, 60), power(side, 700) / 100) << "no LFE";
  }
}

}  // namespace
