// Streams made by peer encoders at test time from a generated two-tone WAV.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace core_test {

inline void write_sine_wav(const std::string& path, int rate, int channels, double hz, int frames) {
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

// Encodes a generated WAV with `encoder` ("lame --quiet -b 128", "twolame --quiet ..."); empty
// when the encoder is missing or fails.
inline std::vector<uint8_t> peer_encoded(const std::string& name, int rate, int channels, const std::string& encoder) {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/core_lame";
  const std::string wav = dir + "/" + name + ".wav", out = dir + "/" + name + ".enc";
  std::system(("mkdir -p " + dir).c_str());
  write_sine_wav(wav, rate, channels, 440, rate * 2);
  if (std::system((encoder + " " + wav + " " + out + " > /dev/null 2>&1").c_str()) != 0) return {};
  std::ifstream in(out, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<uint8_t> lame_file(const std::string& name, int rate, int channels, const std::string& options) {
  return peer_encoded(name, rate, channels, "lame --quiet " + options);
}

}  // namespace core_test
