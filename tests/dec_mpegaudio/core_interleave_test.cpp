// Two open streams share the decoder's tables and scratch areas: decoding them call by call in
// turn must give exactly what each gives alone. The streams are made by lame at test time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "core_module_driver.h"

namespace {

using core_test::module_driver;

void write_sine_wav(const std::string& path, int rate, int channels, double hz, int frames) {
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t bytes = frames * channels * 2;
  out.write("RIFF", 4), u32(36 + bytes), out.write("WAVEfmt ", 8), u32(16), u16(1), u16(channels);
  u32(rate), u32(rate * channels * 2), u16(channels * 2), u16(16), out.write("data", 4), u32(bytes);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // The channels differ, so that stereo tools have something to do.
      const double phase = 2 * M_PI * hz * (c + 1) * i / rate;
      u16(static_cast<uint16_t>(static_cast<int16_t>(12000 * std::sin(phase) + 3000 * std::sin(phase * 7.3))));
    }
}

std::vector<uint8_t> lame_file(const std::string& name, int rate, int channels, const std::string& options) {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/core_interleave";
  const std::string wav = dir + "/" + name + ".wav", mp3 = dir + "/" + name + ".mp3";
  std::system(("mkdir -p " + dir).c_str());
  write_sine_wav(wav, rate, channels, 440, rate * 2);
  if (std::system(("lame --quiet " + options + " " + wav + " " + mp3).c_str()) != 0) return {};
  std::ifstream in(mp3, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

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
