// DTS streams made by ffmpeg's encoder at test time, and ffmpeg's own decoding of them as the
// reference. ffmpeg's encoder places its inputs in other slots than their names say, so only
// its decoder's output is ever compared with ours.
#ifndef ZINTARO_TESTS_SRC_COHERENT_DTS_FIXTURES_H
#define ZINTARO_TESTS_SRC_COHERENT_DTS_FIXTURES_H

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "boundary/module.h"
#include "dca_library.h"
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

// Tests run in parallel processes that make the same fixtures: each writes its own file and
// renames it into place, so a reader never sees one half written.
inline bool publish(const std::string& written, const std::string& path) {
  return std::rename(written.c_str(), path.c_str()) == 0;
}
inline std::string private_name(const std::string& path) { return path + "." + std::to_string(::getpid()); }

// A tone per channel (220 Hz apart) with a slow sweep so that alignments are unambiguous;
// `seconds` long. Returns the file's path, or "" when ffmpeg cannot make it.
inline std::string make_dts(const fixture_kind& kind, double seconds = 1.0) {
  const std::string path = work_dir() + "/" + kind.name + "-" + std::to_string(int(seconds * 1000)) + "ms.dts";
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
  command.append(" -f dts ").append(test_support::quoted(private_name(path)));
  const test_support::command_result made = test_support::run_command(command);
  return made.status == 0 && publish(private_name(path), path) ? path : "";
}

// ffmpeg's decoding, interleaved in its own channel order.
inline std::vector<float> reference_pcm(const std::string& dts) {
  const std::string out = private_name(dts + ".f32");
  test_support::run_command("ffmpeg -v error -y -i " + test_support::quoted(dts) + " -f f32le " + test_support::quoted(out));
  const std::vector<uint8_t> bytes = test_support::read_file(out);
  std::remove(out.c_str());
  std::vector<float> pcm(bytes.size() / 4);
  std::memcpy(pcm.data(), bytes.data(), pcm.size() * 4);
  return pcm;
}

// The frames of a file, found by their sizes as libdca reads them.
inline std::vector<std::vector<uint8_t>> split_frames(std::vector<uint8_t> file) {
  dca_state_t* state = dca_init(0);
  std::vector<std::vector<uint8_t>> frames;
  size_t at = 0;
  int flags, rate, bitrate, length;
  while (at + 14 <= file.size()) {
    const int size = dca_syncinfo(state, file.data() + at, &flags, &rate, &bitrate, &length);
    if (size <= 0 || at + size > file.size()) break;
    frames.emplace_back(file.begin() + at, file.begin() + at + size);
    at += size;
  }
  dca_free(state);
  return frames;
}

// ffmpeg's interleaved position of each of our speaker codes.
inline int ffmpeg_slot(uint8_t code, int channels) {
  if (channels == 6) {
    switch (code) {
      case CHANNEL_FRONT_LEFT: return 0;
      case CHANNEL_FRONT_RIGHT: return 1;
      case CHANNEL_FRONT_CENTRE: return 2;
      case CHANNEL_LFE: return 3;
      case CHANNEL_SIDE_LEFT: return 4;
      case CHANNEL_SIDE_RIGHT: return 5;
    }
  }
  if (channels == 4) return code == CHANNEL_SIDE_LEFT ? 2 : code == CHANNEL_SIDE_RIGHT ? 3 : code;
  return code;
}

struct agreement {
  double worst = 0, rms = 0;
};

// Our PCM (interleaved by `map`) against ffmpeg's from sample frame `offset` on, each channel
// against the one ffmpeg puts its speaker in, leaving out the first `settling` sample frames.
inline agreement compare_with_reference(const std::vector<float>& ours, const std::vector<uint8_t>& map,
                                        const std::vector<float>& reference, size_t offset, size_t settling = 1024) {
  const size_t channels = map.size();
  const size_t frames = ours.size() / channels;
  agreement a;
  EXPECT_GT(frames, settling);
  EXPECT_LE((offset + frames) * channels, reference.size());
  if (frames <= settling || (offset + frames) * channels > reference.size()) return {1e9, 1e9};
  double square_sum = 0;
  for (size_t ch = 0; ch < channels; ++ch) {
    const int slot = ffmpeg_slot(map[ch], int(channels));
    for (size_t i = settling; i < frames; ++i) {
      const double error = std::fabs(double(ours[i * channels + ch]) - reference[(offset + i) * channels + slot]);
      a.worst = std::max(a.worst, error);
      square_sum += error * error;
    }
  }
  a.rms = std::sqrt(square_sum / double((frames - settling) * channels));
  return a;
}

// Two independent decoders of a lossy format: measured 5.4e-4 to 6.9e-4 at worst and 3.5e-4 to
// 3.9e-4 RMS against tones of 0.4, once the first 1024 samples have settled.
inline constexpr double worst_error_limit = 2e-3;
inline constexpr double rms_error_limit = 1e-3;

}  // namespace dts_test

#define DTS_REQUIRE_FFMPEG()                                                        \
  do {                                                                              \
    if (!test_support::tool_available("ffmpeg")) GTEST_SKIP() << "ffmpeg not found"; \
  } while (0)

#endif
