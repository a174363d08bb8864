// DTS streams made by ffmpeg's encoder at test time, and ffmpeg's own decoding of them as the
// reference. ffmpeg's encoder places its inputs in other slots than their names say, so only
// its decoder's output is ever compared with ours.
#ifndef ZINTARO_TESTS_SRC_COHERENT_DTS_FIXTURES_H
#define ZINTARO_TESTS_SRC_COHERENT_DTS_FIXTURES_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/shell_files.h"

namespace dts_test {

struct fixture_kind {
  const char* name;
  const char* layout;  // ffmpeg channel layout
  int rate;
  const char* bitrate;
  int channels;
};

inline const fixture_kind mono{"mono", "mono", 48000, "", 1};
inline const fixture_kind stereo{"stereo", "stereo", 48000, "768k", 2};
inline const fixture_kind surround{"surround", "5.1(side)", 48000, "1509k", 6};
inline const fixture_kind quad{"quad", "quad(side)", 48000, "", 4};
inline const fixture_kind cd_rate{"cd_rate", "stereo", 44100, "1411200", 2};

inline std::string work_dir() {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/tests/src_coherent/fixtures";
  test_support::run_command("mkdir -p " + test_support::quoted(dir));
  return dir;
}

// A tone per channel (220 Hz apart) with a slow sweep so that alignments are unambiguous;
// `seconds` long. Returns the file's path, or "" when ffmpeg cannot make it.
inline std::string make_dts(const fixture_kind& kind, double seconds = 1.0) {
  const std::string path = work_dir() + "/" + kind.name + ".dts";
  // Built with appends only: GCC 12 warns falsely about chains of operator+ on short texts.
  std::string command = "ffmpeg -v error -y";
  std::string join;
  for (int c = 0; c < kind.channels; ++c) {
    command.append(" -f lavfi -i \"aevalsrc=0.4*sin(2*PI*(").append(std::to_string(330 + 220 * c));
    command.append("*t+40*t*t)):s=").append(std::to_string(kind.rate)).append(":d=").append(std::to_string(seconds));
    command.append("\"");
    join.append("[").append(std::to_string(c)).append("]");
  }
  if (kind.channels == 1) {
    join = "[0]anull[a]";
  } else {
    join.append("join=inputs=").append(std::to_string(kind.channels)).append(":channel_layout=");
    join.append(kind.layout).append("[a]");
  }
  command.append(" -filter_complex \"").append(join).append("\" -map \"[a]\" -c:a dca -strict -2");
  if (*kind.bitrate != 0) command.append(" -b:a ").append(kind.bitrate);
  command.append(" ").append(test_support::quoted(path));
  const test_support::command_result made = test_support::run_command(command);
  return made.status == 0 ? path : "";
}

// ffmpeg's decoding, interleaved in its own channel order.
inline std::vector<float> reference_pcm(const std::string& dts) {
  const std::string out = dts + ".f32";
  test_support::run_command("ffmpeg -v error -y -i " + test_support::quoted(dts) + " -f f32le " + test_support::quoted(out));
  const std::vector<uint8_t> bytes = test_support::read_file(out);
  std::vector<float> pcm(bytes.size() / 4);
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * 4);
  return pcm;
}

}  // namespace dts_test

#define DTS_REQUIRE_FFMPEG()                                                        \
  do {                                                                              \
    if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg not found"; \
  } while (0)

#endif
