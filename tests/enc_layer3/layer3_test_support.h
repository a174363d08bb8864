// Helpers of the MP3 writer tests: signals, peer tools, fresh processes.
#ifndef ZINTARO_TESTS_ENC_LAYER3_SUPPORT_H
#define ZINTARO_TESTS_ENC_LAYER3_SUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/fresh_process.h"
#include "support/shell_files.h"

namespace zintaro::test {

using test_support::command_result;
using test_support::read_file;
using test_support::run_command;
using test_support::write_file;
using test_support::in_fresh_process;

// Interleaved floats of full scale ±32768, as the writer asks for them: a sweep in each channel
// and a little noise, so that nothing repeats.
inline std::vector<float> sweep_samples(std::size_t frames, unsigned channels, double rate = 44100.0) {
  std::vector<float> samples(frames * channels);
  uint32_t noise = 12345;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (unsigned c = 0; c < channels; ++c) {
      noise = noise * 1664525u + 1013904223u;
      const double tone = 0.4 * std::sin(2 * M_PI * (200.0 * (c + 1) + 2000.0 * t) * t);
      const double hiss = 0.02 * (static_cast<double>(noise >> 8) / (1u << 24) - 0.5);
      samples[i * channels + c] = static_cast<float>((tone + hiss) * 32768.0);
    }
  }
  return samples;
}

// Sample frames that mpg123 decodes from a file with its gapless handling (16-bit samples into
// PATH.pcm), or -1 when it fails.
inline long mpg123_gapless_frames(const std::string& path, unsigned channels) {
  const std::string pcm = path + ".pcm";
  const command_result decoded =
      run_command("mpg123 -q -s " + test_support::quoted(path) + " > " + test_support::quoted(pcm));
  if (decoded.status != 0) return -1;
  return static_cast<long>(read_file(pcm).size() / 2 / channels);
}

}  // namespace zintaro::test

#endif
