// Test-side helpers: PCM generators, a driver that runs the encoder core into a .flac file, and
// the reference tools (flac, metaflac) run on the result.
#ifndef ZINTARO_TESTS_ENC_LOSSLESS_FLAC_TOOLS_H
#define ZINTARO_TESTS_ENC_LOSSLESS_FLAC_TOOLS_H

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// By its own path: the helper library is built without the tests' include root.
#include "../support/shell_files.h"

namespace zintaro::lossless {
struct encoder_params;
}

namespace flac_test {

namespace fs = std::filesystem;

// A fresh directory under the system's temp dir, removed by the destructor.
class temp_dir {
 public:
  explicit temp_dir(const std::string& tag);
  ~temp_dir();
  const fs::path& path() const { return path_; }
  fs::path file(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

// A zeroed encoder parameter block with the writer's defaults (-1: by level), not yet set up;
// closed and freed at the end.
struct params_holder {
  zintaro::lossless::encoder_params* p;
  explicit params_holder(int32_t channels = 2, int32_t rate = 44100, int32_t level = 5);
  ~params_holder();
  params_holder(const params_holder&) = delete;
  params_holder& operator=(const params_holder&) = delete;
};

struct pcm {
  int32_t channels = 2;
  int32_t sample_rate = 44100;
  std::vector<int16_t> samples;  // interleaved
  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// Deterministic generators (a fixed LCG, no library randomness).
pcm make_silence(int32_t channels, size_t frames, int32_t rate = 44100);
pcm make_sine(int32_t channels, size_t frames, double hz, double amplitude, int32_t rate = 44100);
pcm make_square(int32_t channels, size_t frames, size_t period, int32_t rate = 44100);
pcm make_noise(int32_t channels, size_t frames, uint32_t seed, int32_t amplitude, int32_t rate = 44100);
// Channels that differ: a sine in one, noise in another, a ramp, silence...
pcm make_mixed(int32_t channels, size_t frames, int32_t rate = 44100);

struct encode_options {
  int32_t level = 5;
  int32_t padding = -1;
  std::vector<std::pair<std::string, std::string>> tags;
};

struct encode_result {
  bool ok = false;
  std::string error;
  int32_t block_size = 0;
  int32_t max_frame_size = 0;
  int32_t largest_frame = 0;
  size_t frames_written = 0;
};

// Runs the encoder core in blocks of its own size (the last one shorter) and writes header,
// frames and the patched total and MD5 as the writer does.
encode_result encode_file(const pcm& input, const fs::path& out, const encode_options& options = {});

using test_support::command_result;
using test_support::quoted;
using test_support::read_file;
using test_support::run_command;
using test_support::tool_available;

// flac -t; empty string when it passes, else its output.
std::string flac_test_file(const fs::path& file);
// flac -d to raw little-endian signed 16-bit samples.
bool flac_decode_raw(const fs::path& file, std::vector<int16_t>& samples, std::string& error);
std::string metaflac_list(const fs::path& file);
void write_wav(const pcm& input, const fs::path& file);
void write_raw(const pcm& input, const fs::path& file);
bool read_raw(const fs::path& file, std::vector<int16_t>& samples);

}  // namespace flac_test

#endif
