// Rendering time of one tracker module, best of alternating rounds: libmodplug called directly
// (the same settings and 4096-byte reads as the module), the src_tracker plug-in loaded and
// driven through the stand-in's infile road, the zhost decode command writing a 16-bit WAV,
// and ffmpeg's libopenmpt demuxer writing a 16-bit WAV at 44100 Hz. Prints the times and the
// ratios ffmpeg / zhost decode and road / direct.
// Usage: tracker_render_bench [MODULE] [ROUNDS]; by default the S3M of the test material.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "decode_road/infile_stream.h"
#include "loader/plugin_folder.h"
#include "services/file_bytes.h"
#include "src_tracker/direct_render.h"
#include "support/shell_files.h"

namespace {

using test_support::quoted;
using clock_type = std::chrono::steady_clock;

// Elapsed wall time, so waiting for a core or the disk counts too. The steady clock cannot run
// backwards, so the result is never negative.
double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

struct render {
  double seconds = 0;
  size_t bytes = 0;
};

// The callback ignores the samples and only adds up their size: count is in 16-bit values, so 2048
// of them add 4096 bytes.
render direct(const std::vector<uint8_t>& file) {
  render r;
  const auto start = clock_type::now();
  tracker_fixtures::direct_render(file, -1, [&](const int16_t*, size_t count) { r.bytes += count * 2; });
  r.seconds = seconds_since(start);
  return r;
}

// Opening and closing the stream are inside the timed span, as is every read. The loop tests end
// before its body runs, so a step marked end adds no bytes.
render road(const infile_module_table& table, const std::string& path) {
  render r;
  const auto start = clock_type::now();
  zhost::infile_stream stream(table, path);
  if (stream.open() == MODULE_OK)
    for (zhost::infile_step step = stream.read(); !step.end; step = stream.read()) r.bytes += step.bytes;
  stream.close();
  r.seconds = seconds_since(start);
  return r;
}

// Returns -1 when the command exits with a non-zero status. The time covers the shell, process
// start-up and the writing of the output file.
double timed_command(const std::string& command) {
  const auto start = clock_type::now();
  if (std::system(command.c_str()) != 0) return -1;
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : std::string(ZINTARO_SHARED_DIR) + "/material/modules/monsterz-music.s3m";
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
  std::vector<uint8_t> file;
  // The bytes are loaded before any clock starts, so the direct render works from memory, while
  // the road and both commands are given the path.
  if (!zhost::read_file_bytes(path, file)) {
    std::fprintf(stderr, "tracker_render_bench: cannot read %s\n", path.c_str());
    return 1;
  }
  zhost::plugin_folder folder(ZINTARO_PLUGIN_DIR);
  const zhost::module_match infile = folder.find_infile(path);
  if (!infile) {
    std::fprintf(stderr, "tracker_render_bench: no infile module for %s in %s\n", path.c_str(), ZINTARO_PLUGIN_DIR);
    return 1;
  }
  const std::string out = std::string(ZINTARO_BUILD_DIR) + "/tracker_bench";
  const std::string zhost_command = quoted(std::string(ZINTARO_BUILD_DIR) + "/zhost") + " decode --plugins " +
                                    quoted(ZINTARO_PLUGIN_DIR) + " " + quoted(path) + " -o " + quoted(out + "_zhost.wav") +
                                    " 2>/dev/null";
  // Without -y ffmpeg would not overwrite the WAV left by the round before, and the command would
  // fail or wait for an answer.
  const std::string ffmpeg_command = "ffmpeg -v error -y -i " + quoted(path) + " -ar 44100 -c:a pcm_s16le " +
                                     quoted(out + "_ffmpeg.wav");
  double best_direct = 1e9, best_road = 1e9, best_zhost = 1e9, best_ffmpeg = 1e9;
  size_t direct_bytes = 0, road_bytes = 0;
  for (int round = 0; round < rounds; ++round) {
    const render d = direct(file), r = road(*infile.table<infile_module_table>(), path);
    const double z = timed_command(zhost_command), f = timed_command(ffmpeg_command);
    // This must come before the minima are taken: a -1 would otherwise win as the best time.
    if (z < 0 || f < 0) {
      std::fprintf(stderr, "tracker_render_bench: zhost decode or ffmpeg failed\n");
      return 1;
    }
    best_direct = std::min(best_direct, d.seconds);
    best_road = std::min(best_road, r.seconds);
    best_zhost = std::min(best_zhost, z);
    best_ffmpeg = std::min(best_ffmpeg, f);
    direct_bytes = d.bytes;
    road_bytes = r.bytes;
  }
  // Four bytes make one frame of 16-bit stereo: 10584000 bytes are 2646000 frames, 60 seconds at
  // 44100 Hz, printed as 1.00 min.
  const double minutes = direct_bytes / 4.0 / 44100 / 60;
  std::printf("%s: %.2f min of 44.1 kHz stereo, best of %d rounds\n", path.c_str(), minutes, rounds);
  std::printf("  libmodplug direct   %.3f s (%zu bytes)\n", best_direct, direct_bytes);
  std::printf("  infile road         %.3f s (%zu bytes)\n", best_road, road_bytes);
  std::printf("  zhost decode to WAV %.3f s\n", best_zhost);
  std::printf("  ffmpeg libopenmpt   %.3f s\n", best_ffmpeg);
  // Above 1 zhost is the faster: 0.6 s for ffmpeg against 0.4 s gives 1.50.
  std::printf("  ratio ffmpeg / zhost decode: %.2f\n", best_ffmpeg / best_zhost);
  // Here the direct time is the divisor, so lower is better: 1.050 means the road takes 5 % longer
  // than libmodplug alone.
  std::printf("  ratio infile road / direct:  %.3f\n", best_road / best_direct);
  return 0;
}
