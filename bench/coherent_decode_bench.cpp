// Decoding time of DTS: the DecCoherent module driven as the player drives it against a direct
// libdca loop over the same frames (the glue, interleaving by the map included, should add
// under 5 %), and zhost decode against ffmpeg's DTS decoder, both writing float WAV.
// Usage: coherent_decode_bench [FILE.DTS] [ROUNDS]; without a file, one minute of 5.1 at
// 48 kHz is encoded by ffmpeg into the build tree.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "coherent_module.h"
#include "coherent_private.h"
#include "support/shell_files.h"

namespace {

// Processor time of this thread, so that other work on a shared machine does not count.
double thread_seconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + 1e-9 * double(now.tv_nsec);
}

// libdca alone: find each frame, decode its blocks, and sum the planar samples.
double direct_loop(const std::vector<uint8_t>& file, double* checksum) {
  const double start = thread_seconds();
  dca_state_t* state = dca_init(0);
  std::vector<uint8_t> frame(COHERENT_FRAME_COPY_BYTES);
  size_t at = 0;
  double sum = 0;
  int flags, rate, bitrate, length;
  while (at + 14 <= file.size()) {
    const int size = dca_syncinfo(state, const_cast<uint8_t*>(file.data()) + at, &flags, &rate, &bitrate, &length);
    if (size <= 0) {
      ++at;
      continue;
    }
    if (at + size > file.size()) break;
    std::memcpy(frame.data(), file.data() + at, size);
    int out_flags = flags;
    float level = 1.0f;
    if (dca_frame(state, frame.data(), &out_flags, &level, 0) == 0) {
      const int channels = (flags & DCA_LFE ? 1 : 0) + coherent_channel_counts[flags & DCA_CHANNEL_MASK];
      for (int b = dca_blocks_num(state); b > 0; --b) {
        if (dca_block(state) < 0) break;
        sum += dca_samples(state)[channels * 256 - 1];
      }
    }
    at += size;
  }
  dca_free(state);
  *checksum = sum;
  return thread_seconds() - start;
}

// The module as the player drives it, offered the file in place 32768 bytes at a time (the player
// moves on by bytes_used without copying anything, so only the module's own work counts).
double module_loop(const std::vector<uint8_t>& file, double* checksum) {
  const double start = thread_seconds();
  audio_record audio{};
  stream_record stream{};
  std::vector<float> pcm(4096 * 8);
  audio.channels = 2;
  audio.pcm_buffer = pcm.data();
  stream.buffer_size = 32768;
  coherent_dec_open(&audio, &stream);
  size_t at = 0;
  double sum = 0;
  const auto call = [&](auto slot) {
    stream.buffer = const_cast<uint8_t*>(file.data()) + at;
    stream.buffer_fill = uint32_t(std::min<size_t>(stream.buffer_size, file.size() - at));
    audio.pcm_count = 0;
    const int32_t result = slot(&audio, &stream);
    at += stream.bytes_used;
    return result;
  };
  int32_t result;
  do result = call(coherent_dec_first_frame);
  while (result == MODULE_ERR_NO_DATA && at < file.size());
  for (;;) {
    result = call(coherent_dec_decode);
    if (result == MODULE_OK && audio.pcm_count) sum += pcm[audio.pcm_count - 1];
    if (result == MODULE_ERR_NO_DATA && at >= file.size()) break;
  }
  coherent_dec_close(&audio);
  *checksum = sum;
  return thread_seconds() - start;
}

// Processor time of a command's children (user + system), and whether it succeeded.
double child_seconds(const std::string& command) {
  rusage before{}, after{};
  getrusage(RUSAGE_CHILDREN, &before);
  const int status = std::system((command + " > /dev/null 2>&1").c_str());
  getrusage(RUSAGE_CHILDREN, &after);
  if (status != 0) {
    std::fprintf(stderr, "coherent_decode_bench: '%s' failed\n", command.c_str());
    std::exit(1);
  }
  const auto total = [](const rusage& u) {
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  return total(after) - total(before);
}

std::string default_file() {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/bench";
  const std::string path = dir + "/surround-60s.dts";
  if (!test_support::read_file(path).empty()) return path;
  std::string command = "mkdir -p " + test_support::quoted(dir) + " && ffmpeg -v error -y";
  for (int c = 0; c < 6; ++c)
    command += " -f lavfi -i \"aevalsrc=0.3*sin(2*PI*(" + std::to_string(200 + 150 * c) + "+50*sin(t))*t)+0.05*random(0):s=48000:d=60\"";
  command += " -filter_complex \"[0][1][2][3][4][5]join=inputs=6:channel_layout=5.1(side)[a]\" -map \"[a]\"";
  command += " -c:a dca -strict -2 -b:a 1509k " + test_support::quoted(path);
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "coherent_decode_bench: ffmpeg could not make %s\n", path.c_str());
    std::exit(1);
  }
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : default_file();
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::vector<uint8_t> file = test_support::read_file(path);
  if (file.empty()) {
    std::fprintf(stderr, "coherent_decode_bench: cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string build = ZINTARO_BUILD_DIR;
  const std::string out = build + "/bench/coherent-out.wav";
  const std::string zhost = test_support::quoted(build + "/zhost") + " decode --plugins " +
                            test_support::quoted(build + "/plugins") + " " + test_support::quoted(path) + " -o " +
                            test_support::quoted(out);
  const std::string ffmpeg = "ffmpeg -v error -y -i " + test_support::quoted(path) + " -c:a pcm_f32le " +
                             test_support::quoted(out);
  // Alternating rounds, the best of each, so that a busy machine treats all alike.
  double direct = 1e9, module = 1e9, ours = 1e9, peer = 1e9, direct_sum = 0, module_sum = 0;
  for (int round = 0; round < rounds; ++round) {
    direct = std::min(direct, direct_loop(file, &direct_sum));
    module = std::min(module, module_loop(file, &module_sum));
    ours = std::min(ours, child_seconds(zhost));
    peer = std::min(peer, child_seconds(ffmpeg));
  }
  // A loop that decoded nothing measures nothing.
  if (direct_sum == 0 || module_sum == 0) {
    std::fprintf(stderr, "coherent_decode_bench: no samples decoded (checksums %.6g / %.6g)\n", direct_sum, module_sum);
    return 1;
  }
  std::printf("%s, %zu bytes, best of %d rounds (checksums %.6g / %.6g)\n", path.c_str(), file.size(), rounds,
              direct_sum, module_sum);
  std::printf("module loop %.3f s, direct libdca loop %.3f s: glue adds %.1f %% (target < 5 %%)\n", module, direct,
              100.0 * (module / direct - 1.0));
  std::printf("zhost decode %.3f s, ffmpeg %.3f s of processor time: ratio %.3f\n", ours, peer, ours / peer);
  return 0;
}
