// A stream whose frames change from two channels to one keeps the first frame's two output
// channels; its single-channel frames then feed both, in layer III and in layer II.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_lame.h"
#include "core_module_driver.h"

namespace {

TEST(MpegChannels, SingleChannelFramesFeedBothOutputChannels) {
  struct { const char* name; std::string stereo, mono; uint32_t codec; } cases[] = {
      {"layer3", "lame --quiet -b 128 -m s --nores -t", "lame --quiet -b 128 -m m --nores -t", 0x55},
      {"layer2", "twolame --quiet -b 192 -m s", "twolame --quiet -b 128 -m m", 0x50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> both = core_test::peer_encoded(std::string(c.name) + "_stereo", 44100, 2, c.stereo);
    const std::vector<uint8_t> mono = core_test::peer_encoded(std::string(c.name) + "_mono", 44100, 1, c.mono);
    if (both.empty() || mono.empty()) GTEST_SKIP() << "peer encoder is not available";
    both.insert(both.end(), mono.begin(), mono.end());

    core_test::module_driver d(both, 1, c.codec);
    ASSERT_EQ(d.open(), MODULE_OK);
    ASSERT_EQ(d.first_frame(), MODULE_OK);
    ASSERT_EQ(d.audio.out_channels, 2u);
    d.restart(0);
    std::vector<std::vector<float>> frames;
    for (int calls = 0; calls < 1000; ++calls) {
      if (d.decode_call() != MODULE_OK) break;
      if (d.audio.pcm_count) frames.emplace_back(d.pcm.begin(), d.pcm.begin() + d.audio.pcm_count);
    }
    ASSERT_GT(frames.size(), 100u);
    // The last frames come from the single-channel file.
    for (size_t f = frames.size() - 20; f < frames.size(); ++f) {
      const std::vector<float>& pcm = frames[f];
      ASSERT_EQ(pcm.size(), 2304u);
      bool sound = false;
      for (size_t i = 0; i < pcm.size(); i += 2) {
        ASSERT_EQ(pcm[i], pcm[i + 1]) << "frame " << f << " sample " << i / 2;
        sound |= pcm[i] != 0;
      }
      EXPECT_TRUE(sound);
    }
  }
  mpegaudio_deinit();
}

}  // namespace
