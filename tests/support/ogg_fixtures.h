// Opus and Speex fixtures for the tests of both decoders and the stand-in's Ogg road: signals
// made by sox, encoded by opusenc or speexenc in a work folder, read back into packets by the
// stand-in's Ogg parser, decoded by zhost and by the peer decoders.
#ifndef ZINTARO_TESTS_SUPPORT_OGG_FIXTURES_H
#define ZINTARO_TESTS_SUPPORT_OGG_FIXTURES_H

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "formats/ogg_packets.h"
#include "formats/wav_reader.h"
#include "support/shell_files.h"

namespace ogg_fixtures {

using test_support::quoted;
using test_support::run_command;

#define REQUIRE_OGG_TOOL(name) \
  if (!test_support::tool_available(name)) GTEST_SKIP() << name << " is not installed"

// The test process's own folder, removed when the process ends.
inline const std::filesystem::path& work_root() {
  struct folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("zintaro_ogg_" + std::to_string(::getpid()));
    ~folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  };
  static const folder root;
  return root.path;
}

// A fresh folder for one test.
inline std::string work_dir(const std::string& name) {
  const std::filesystem::path dir = work_root() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// sox writes a 16-bit WAV from its own synth arguments, e.g. "sine 440 sine 1000" for two
// channels; empty on failure.
inline std::string sox_wav(const std::string& path, unsigned rate, unsigned channels, double seconds,
                           const std::string& synth) {
  const std::string command = "sox -D -R -n -r " + std::to_string(rate) + " -c " + std::to_string(channels) +
                              " -b 16 " + quoted(path) + " synth " + std::to_string(seconds) + " " + synth;
  return run_command(command).status == 0 ? path : std::string();
}

// The speech recording of the shared material, resampled by sox; empty when it is missing.
inline std::string speech_wav(const std::string& path, unsigned rate) {
  const std::string speech = std::string(ZINTARO_SHARED_DIR) + "/material/speech/puredata-voice.wav";
  if (!std::filesystem::exists(speech)) return {};
  const std::string command = "sox -D -R " + quoted(speech) + " -b 16 " + quoted(path) + " rate " + std::to_string(rate);
  return run_command(command).status == 0 ? path : std::string();
}

inline bool encode(const std::string& tool, const std::string& args, const std::string& wav, const std::string& out) {
  return run_command(tool + " " + args + " " + quoted(wav) + " " + quoted(out)).status == 0;
}

inline std::vector<zhost::input_packet> packets_of(const std::string& file) {
  return zhost::read_ogg_packets(test_support::read_file(file)).packets;
}

struct decoded {
  int status = -1;
  std::string output;  // zhost's messages
  uint32_t rate = 0, channels = 0;
  uint32_t channel_mask = 0;   // the WAV's, when it states one
  std::vector<float> samples;  // interleaved, full scale +-1.0
};

inline decoded read_wav(const std::string& path) {
  decoded d;
  std::string error;
  if (auto wav = zhost::read_wav_file(path, &error)) {
    d.rate = wav->sample_rate;
    d.channels = wav->channels;
    d.channel_mask = wav->channel_mask;
    zhost::wav_samples_float(*wav, 0, wav->samples(), 1, d.samples);
  }
  return d;
}

inline decoded zhost_decode(const std::string& input, const std::string& wav, const std::string& args = "") {
  const test_support::command_result run = run_command(std::string(ZINTARO_ZHOST) + " decode --plugins " +
                                                       quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(input) + " -o " +
                                                       quoted(wav) + " " + args);
  decoded d = read_wav(wav);
  d.status = run.status;
  d.output = run.output;
  return d;
}

// opusdec --float at 48 kHz into a WAV: pre-skip dropped, the header's output gain applied, the
// channels in the WAV order.
inline decoded opusdec(const std::string& input, const std::string& wav) {
  const int status = run_command("opusdec --quiet --float --rate 48000 " + quoted(input) + " " + quoted(wav)).status;
  decoded d = read_wav(wav);
  d.status = status;
  return d;
}

// speexdec's 16-bit output as floats of full scale +-1.0.

inline decoded speexdec(const std::string& input, const std::string& wav) {
  const int status = run_command("speexdec " + quoted(input) + " " + quoted(wav)).status;
  decoded d = read_wav(wav);
  d.status = status;
  return d;
}

// Power of one channel at a frequency (Goertzel over the whole signal).
inline double tone_power(const std::vector<float>& samples, uint32_t channels, uint32_t channel, double hz,
                         double rate) {
  const double k = 2 * std::cos(2 * M_PI * hz / rate);
  double s1 = 0, s2 = 0;
  for (size_t i = channel; i < samples.size(); i += channels) {
    const double s0 = samples[i] + k * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - k * s1 * s2;
}

// Which of the candidate frequencies is strongest in a channel.
inline double dominant(const std::vector<float>& samples, uint32_t channels, uint32_t channel,
                       const std::vector<double>& candidates, double rate) {
  double best = 0, best_power = -1;
  for (double hz : candidates) {
    const double power = tone_power(samples, channels, channel, hz, rate);
    if (power > best_power) best_power = power, best = hz;
  }
  return best;
}

// The largest difference over the overlap of a (from a_first) and b (from b_first).
inline double max_difference(const std::vector<float>& a, size_t a_first, const std::vector<float>& b,
                             size_t b_first, size_t* compared = nullptr) {
  double worst = 0;
  size_t n = 0;
  for (; a_first + n < a.size() && b_first + n < b.size(); ++n)
    worst = std::max(worst, static_cast<double>(std::fabs(a[a_first + n] - b[b_first + n])));
  if (compared) *compared = n;
  return worst;
}

// zhost's samples of an Opus file against opusdec's (written to peer_wav): as many, and none
// further apart than `tolerance`. Called under ASSERT_NO_FATAL_FAILURE.
inline void expect_as_opusdec(const decoded& ours, const std::string& input, const std::string& peer_wav,
                              double tolerance) {
  const decoded peer = opusdec(input, peer_wav);
  ASSERT_EQ(peer.status, 0);
  ASSERT_EQ(ours.samples.size(), peer.samples.size());
  EXPECT_LE(max_difference(ours.samples, 0, peer.samples, 0), tolerance);
}

}  // namespace ogg_fixtures

#endif
