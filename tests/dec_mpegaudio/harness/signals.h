// Test signals that peer encoders turn into streams: tones, chirps and noise with deterministic content.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace mpeg_test {

struct signal_spec {
  uint32_t sample_rate = 44100;
  uint32_t channels = 2;
  uint32_t frames = 44100;  // samples per channel
  float amplitude = 12000;
};

// A different chirp per channel plus a little noise and a few clicks, so that every block type,
// stereo tool and subband is exercised; 16-bit integer values.
inline std::vector<float> make_test_signal(const signal_spec& s) {
  std::vector<float> out(static_cast<size_t>(s.frames) * s.channels);
  uint32_t noise = 12345;
  const double nyquist = s.sample_rate / 2.0;
  for (uint32_t i = 0; i < s.frames; ++i) {
    const double t = static_cast<double>(i) / s.sample_rate;
    const double duration = static_cast<double>(s.frames) / s.sample_rate;
    for (uint32_t c = 0; c < s.channels; ++c) {
      const double f0 = 110.0 * (c + 1), f1 = nyquist * 0.8;
      const double k = (f1 - f0) / duration;
      double v = 0.6 * std::sin(2 * M_PI * (f0 * t + 0.5 * k * t * t));
      v += 0.3 * std::sin(2 * M_PI * (440.0 + 110 * c) * t);
      noise = noise * 1664525u + 1013904223u;
      v += 0.05 * (static_cast<int32_t>(noise >> 8) / 8388608.0 - 1.0);
      if (i % (s.sample_rate / 3) < 8) v += 0.8 * ((i & 1) ? 1 : -1);  // transients: short blocks
      out[static_cast<size_t>(i) * s.channels + c] = static_cast<float>(std::round(v * s.amplitude));
    }
  }
  return out;
}

}  // namespace mpeg_test
