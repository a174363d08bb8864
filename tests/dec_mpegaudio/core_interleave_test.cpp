// Two open streams share the decoder's tables and scratch areas: decoding them call by call in
// turn must give exactly what each gives alone. The streams are made by lame at test time.
#include <gtest/gtest.h>

#include <string>

#include "core_lame.h"
#include "core_module_driver.h"

namespace {

using core_test::lame_file;
using core_test::module_driver;

// Opens, finds the first frame and restarts from the first byte, as the player does.
void start(module_driver& d) {
  ASSERT_EQ(d.open(), MODULE_OK);
  ASSERT_EQ(d.first_frame(), MODULE_OK);
  d.restart(0);
}

// One decode call; appends its PCM. False once the stream has ended.
bool step(module_driver& d, std::vector<float>& out) {
  const size_t before = d.position;
  const int32_t result = d.decode_call();
  out.insert(out.end(), d.pcm.begin(), d.pcm.begin() + d.audio.pcm_count);
  return result == MODULE_OK || d.position != before || d.position < d.input.size();
}

TEST(MpegStreams, InterleavedStreamsDecodeAsIfAlone) {
  const std::vector<uint8_t> stereo = lame_file("stereo", 44100, 2, "-b 128 -m j");
  const std::vector<uint8_t> mono = lame_file("mono", 22050, 1, "-b 48 -m m");
  if (stereo.empty() || mono.empty()) GTEST_SKIP() << "lame is not available";

  std::vector<float> alone[2], together[2];
  for (int s = 0; s < 2; ++s) {
    module_driver d(s == 0 ? stereo : mono);
    d.block = 1000;
    start(d);
    while (step(d, alone[s])) {}
  }
  {
    module_driver a(stereo), b(mono);
    a.block = b.block = 1000;
    start(a);
    start(b);
    bool more_a = true, more_b = true;
    while (more_a || more_b) {
      if (more_a) more_a = step(a, together[0]);
      if (more_b) more_b = step(b, together[1]);
    }
  }
  mpegaudio_deinit();
  for (int s = 0; s < 2; ++s) {
    EXPECT_GT(alone[s].size(), 40000u);
    EXPECT_EQ(alone[s], together[s]) << s;
  }
}

}  // namespace
