// Runs the peer tools (lame, twolame, mpg123) and the player stand-in from the tests. Every file
// a test makes lives in a folder of its own under the build tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_files.h"
#include "signals.h"
#include "support/shell_files.h"

namespace mpeg_test {

using test_support::quoted;
using test_support::tool_available;

// Exit status of a shell command (its output goes to `log` when given).
inline int run_command(const std::string& command, const std::string& log = "") {
  const std::string full = log.empty() ? command : command + " > " + quoted(log) + " 2>&1";
  const int status = std::system(full.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A fresh folder for one test's files under the build tree, one per process (ctest runs the
// cases of one binary in parallel processes), removed when the process ends.
inline std::filesystem::path process_work_root() {
  std::string folder = "p";
  folder += std::to_string(getpid());
  return std::filesystem::path(ZINTARO_BUILD_DIR) / "tests" / "dec_mpegaudio_work" / folder;
}

inline std::string work_dir(const std::string& name) {
  static const std::filesystem::path root = [] {
    const std::filesystem::path r = process_work_root();
    std::filesystem::remove_all(r);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(process_work_root(), ignored);
    });
    return r;
  }();
  const std::filesystem::path dir = root / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline std::string make_wav(const std::string& path, const signal_spec& spec) {
  write_wav_s16(path, spec.sample_rate, spec.channels, make_test_signal(spec));
  return path;
}

// `lame ARGS WAV MP3`; returns the MP3 path or "" on failure.
inline std::string lame_encode(const std::string& wav, const std::string& mp3, const std::string& args) {
  return run_command("lame --quiet " + args + " " + quoted(wav) + " " + quoted(mp3)) == 0 ? mp3 : "";
}

inline std::string twolame_encode(const std::string& wav, const std::string& mp2, const std::string& args) {
  return run_command("twolame --quiet " + args + " " + quoted(wav) + " " + quoted(mp2)) == 0 ? mp2 : "";
}

// mpg123's float output, at the 16-bit scale.
inline std::vector<float> mpg123_f32(const std::string& input, const std::string& options) {
  const std::string out = input + ".mpg123.f32";
  if (run_command("mpg123 -q -e f32 -s " + options + " " + quoted(input) + " > " + quoted(out)) != 0) return {};
  return read_raw_f32(out, 32768.0f);
}

// mpg123's output of every frame (no gapless trimming).
inline std::vector<float> mpg123_decode(const std::string& input, const std::string& extra = "") {
  return mpg123_f32(input, "--no-gapless " + extra);
}

// mpg123's gapless output (its default): a file with a LAME tag comes out as exactly the
// samples that were encoded.
inline std::vector<float> mpg123_gapless_decode(const std::string& input) { return mpg123_f32(input, ""); }

struct zhost_result {
  int exit_code = -1;
  pcm_audio audio;
  std::vector<uint8_t> raw;  // the output file's bytes (pass-through, --raw)
};

inline std::string zhost_path() { return ZINTARO_ZHOST; }
inline std::string decoder_plugin_path() { return std::string(ZINTARO_PLUGIN_DIR) + "/dec_mpegaudio.so"; }

// The stand-in is built, has its decode command, and the plug-in is there.
inline bool zhost_ready() {
  static const bool ready = std::filesystem::exists(zhost_path()) && std::filesystem::exists(decoder_plugin_path()) &&
                            run_command(quoted(zhost_path()) + " decode --help > /dev/null 2>&1") == 0;
  return ready;
}

#define REQUIRE_ZHOST()                                                     \
  do {                                                                      \
    if (!mpeg_test::zhost_ready()) GTEST_SKIP() << "zhost or the decoder plug-in is not built"; \
  } while (0)

#define REQUIRE_TOOL(name)                                                  \
  do {                                                                      \
    if (!mpeg_test::tool_available(name)) GTEST_SKIP() << (name) << " is not installed"; \
  } while (0)

// `zhost decode INPUT -o OUT [options]`: the plug-in run the way the player runs it.
inline zhost_result zhost_decode(const std::string& input, const std::string& options = "") {
  zhost_result r;
  const std::string out = input + ".zhost.out";
  std::filesystem::remove(out);
  r.exit_code = run_command(quoted(zhost_path()) + " decode " + quoted(input) + " -o " + quoted(out) + " " + options,
                            input + ".zhost.log");
  r.raw = read_file(out);
  if (auto wav = read_wav(out)) r.audio = *wav;
  return r;
}

}  // namespace mpeg_test
