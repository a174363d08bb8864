// Helpers of the AAC writer tests: the skip where the library cannot encode, and a test signal.
#ifndef ZINTARO_TESTS_ENC_ADTS_SUPPORT_H
#define ZINTARO_TESTS_ENC_ADTS_SUPPORT_H

#include <faac.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace zintaro::test {

// Whether the installed libfaac survives an encoding call, tried once in a child process.
// Debian's i386 build does not: its SSE2 quantiser stores with an aligned store into a stack
// array that the i386 build aligns to 4 bytes, at the first call after a configuration. Opening,
// configuring, refusing and closing an encoder that was given no samples work there, and are
// tested in both builds.
inline bool libfaac_encodes() {
  static const bool encodes = [] {
    const pid_t child = fork();
    if (child == 0) {
      const rlimit no_core = {0, 0};
      setrlimit(RLIMIT_CORE, &no_core);  // the crash is expected; it leaves nothing behind
      unsigned long input_samples = 0, max_output = 0;
      faacEncHandle encoder = faacEncOpen(44100, 2, &input_samples, &max_output);
      if (encoder == nullptr) _exit(1);
      faacEncConfiguration* config = faacEncGetCurrentConfiguration(encoder);
      config->inputFormat = FAAC_INPUT_FLOAT;
      if (faacEncSetConfiguration(encoder, config) == 0) _exit(1);
      std::vector<float> samples(input_samples);
      for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>((i * 7919 % 2000) * 10.0 - 10000.0);
      std::vector<unsigned char> output(max_output);
      for (int call = 0; call < 4; ++call)
        faacEncEncode(encoder, reinterpret_cast<int32_t*>(samples.data()), static_cast<unsigned>(input_samples),
                      output.data(), static_cast<unsigned>(max_output));
      faacEncClose(encoder);
      _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }();
  return encodes;
}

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

#define SKIP_WHERE_LIBFAAC_CANNOT_ENCODE()                                                                  \
  do {                                                                                                      \
    if (!zintaro::test::libfaac_encodes())                                                                  \
      GTEST_SKIP() << "this libfaac crashes in its first encoding call (Debian's i386 build: its SSE2 "      \
                      "quantiser stores aligned into a 4-byte aligned stack array); the 64-bit builds encode"; \
  } while (false)

#endif
