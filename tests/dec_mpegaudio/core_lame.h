// Streams made by peer encoders at test time from a generated two-tone WAV.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "harness/audio_files.h"

namespace core_test {

inline void write_sine_wav(const std::string& path, int rate, int channels, double hz, int frames) {
  std::vector<float> samples;
  samples.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) {
      // The channels differ, so that stereo tools have something to do.
      const double phase = 2 * M_PI * hz * (c + 1) * i / rate;
      samples.push_back(static_cast<int16_t>(12000 * std::sin(phase) + 3000 * std::sin(phase * 7.3)));
    }
  mpeg_test::write_wav_s16(path, static_cast<uint32_t>(rate), static_cast<uint32_t>(channels), samples);
}

// Encodes a generated WAV with `encoder` ("lame --quiet -b 128", "twolame --quiet ..."); empty
// when the encoder is missing or fails.
inline std::vector<uint8_t> peer_encoded(const std::string& name, int rate, int channels, const std::string& encoder) {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/core_lame";
  const std::string wav = dir + "/" + name + ".wav", out = dir + "/" + name + ".enc";
  std::error_code ignored;
  std::filesystem::create_directories(dir, ignored);
  write_sine_wav(wav, rate, channels, 440, rate * 2);
  if (std::system((encoder + " " + wav + " " + out + " > /dev/null 2>&1").c_str()) != 0) return {};
  return mpeg_test::read_file(out);
}

inline std::vector<uint8_t> lame_file(const std::string& name, int rate, int channels, const std::string& options) {
  return peer_encoded(name, rate, channels, "lame --quiet " + options);
}

}  // namespace core_test
