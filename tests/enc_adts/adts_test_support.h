// A test signal of the AAC writer tests.
#ifndef ZINTARO_TESTS_ENC_ADTS_SUPPORT_H
#define ZINTARO_TESTS_ENC_ADTS_SUPPORT_H

#include <cmath>
#include <cstdint>
#include <vector>

namespace zintaro::test {

// Interleaved floats at full scale ±32768: a rising sweep in each channel under a little noise,
// aperiodic so that a lag can be found, and different in every channel.
inline std::vector<float> sweep_signal(std::size_t frames, unsigned channels, double rate) {
  std::vector<float> samples(frames * channels);
  uint32_t noise = 12345;
  for (unsigned c = 0; c < channels; ++c) {
    double phase = 0;
    for (std::size_t i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / static_cast<double>(frames);
      phase += 2 * M_PI * (200.0 + 150.0 * c + 3000.0 * t) / rate;
      noise = noise * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.05;
      samples[i * channels + c] = static_cast<float>(32768.0 * (0.4 * std::sin(phase) + hiss));
    }
  }
  return samples;
}

}  // namespace zintaro::test

#endif
