// Helpers of the Ogg Vorbis writer tests: signals, files on disk, peer tools, fresh processes.
#ifndef ZINTARO_TESTS_ENC_VORBIS_SUPPORT_H
#define ZINTARO_TESTS_ENC_VORBIS_SUPPORT_H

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
using test_support::in_fresh_process;
using test_support::read_file;
using test_support::run_command;
using test_support::write_file;

// A stereo two-tone signal at full scale ±1.0, interleaved.
inline std::vector<float> stereo_tones(std::size_t frames, double rate = 44100.0) {
  std::vector<float> samples(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    samples[2 * i] = static_cast<float>(0.4 * std::sin(2 * M_PI * 440.0 * t) + 0.1 * std::sin(2 * M_PI * 5000.0 * t));
    samples[2 * i + 1] = static_cast<float>(0.4 * std::sin(2 * M_PI * 660.0 * t) + 0.1 * std::sin(2 * M_PI * 7000.0 * t));
  }
  return samples;
}

}  // namespace zintaro::test

#endif
