// Decoding throughput of the MPEG audio decoder module against libmpg123 with float output, once
// with its portable decoder ("generic") and once with its default one, on the same long file,
// in thread processor time.
// Usage: mpeg_decode_bench [FILE.mp3|FILE.mp2] [ROUNDS]; without a file, one minute of stereo
// at 44100 Hz is encoded by lame at 128 kbit/s into the build tree.
#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <time.h>
#include <vector>

#include "boundary/decoder.h"
#include "dec_mpegaudio/harness/audio_files.h"
#include "dec_mpegaudio/harness/signals.h"
#include "mpegaudio_module.h"

namespace {

// Processor time of this thread: on a machine shared with other work, time spent waiting for a
// core does not count against either decoder.
double thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One timed decoding pass. The checksum adds one value from each non-empty output block, so it
// depends on how a decoder cuts its output as well as on the sound, and the two decoders' sums
// need not match.
struct run_result {
  double seconds = 0;
  size_t samples = 0;  // all channels together
  double checksum = 0;
};

// The module driven as the player drives it: first frame, restart, decode to the end.
run_result decode_with_module(const std::vector<uint8_t>& file, uint32_t codec_id) {
  const decoder_module_table& t = mpegaudio_table;
  audio_record audio{};
  stream_record stream{};
  audio.codec_id = codec_id;
  audio.channel_mode = 1;
  std::vector<float> pcm(2 * 1152);
  run_result r;
  const double start = thread_seconds();
  t.dec_open(&audio, &stream);
  size_t at = 0;
  const auto offer = [&](size_t block) {
    stream.buffer = const_cast<uint8_t*>(file.data()) + at;
    stream.buffer_fill = static_cast<uint32_t>(std::min(block, file.size() - at));
    stream.bytes_used = 0;
  };
  int32_t result = MODULE_ERR_NO_DATA;
  while (result == MODULE_ERR_NO_DATA && at < file.size()) {
    offer(4096);
    result = t.dec_first_frame(&audio, &stream);
    at += stream.bytes_used;
  }
  if (result == 0) {
    t.dec_clear(&audio, DEC_CLEAR_RESTART);
    at = 0;
    for (;;) {
      offer(4096);
      audio.pcm_buffer = pcm.data();
      audio.pcm_count = 0;
      result = t.dec_decode(&audio, &stream);
      at += stream.bytes_used;
      r.samples += audio.pcm_count;
      if (audio.pcm_count) r.checksum += pcm[audio.pcm_count / 2];
      if (result == MODULE_ERR_NO_DATA && stream.bytes_used == 0 && at >= file.size()) break;
    }
  }
  t.dec_close(&audio);
  r.seconds = thread_seconds() - start;
  return r;
}

run_result decode_with_mpg123(const std::vector<uint8_t>& file, const char* decoder) {
  run_result r;
  int error = 0;
  const double start = thread_seconds();
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return r;
  if (decoder) mpg123_decoder(mh, decoder);
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  mpg123_format_none(mh);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(mh);
  std::vector<unsigned char> out(1 << 16);
  size_t at = 0;
  for (;;) {
    size_t done = 0;
    const size_t n = std::min<size_t>(4096, file.size() - at);
    int ret = mpg123_decode(mh, file.data() + at, n, out.data(), out.size(), &done);
    at += n;
    for (;;) {
      r.samples += done / sizeof(float);
      if (done) r.checksum += reinterpret_cast<float*>(out.data())[done / sizeof(float) / 2];
      if (ret == MPG123_NEED_MORE || ret == MPG123_ERR || ret == MPG123_DONE) break;
      ret = mpg123_decode(mh, nullptr, 0, out.data(), out.size(), &done);
    }
    if (at >= file.size() || ret == MPG123_ERR) break;
  }
  mpg123_delete(mh);
  r.seconds = thread_seconds() - start;
  return r;
}

// Returns the path of the encoded file, or an empty string if lame fails. An existing file is
// reused as it is, so changing the signal or the lame options has no effect until that file is
// deleted.
std::string make_long_file() {
  const std::string dir = std::string(ZINTARO_BUILD_DIR) + "/bench";
  const std::string mp3 = dir + "/mpeg_bench_60s.mp3";
  if (FILE* f = std::fopen(mp3.c_str(), "rb")) {
    std::fclose(f);
    return mp3;
  }
  std::system(("mkdir -p '" + dir + "'").c_str());
  mpeg_test::signal_spec spec;
  spec.frames = 44100 * 60;
  const std::string wav = dir + "/mpeg_bench_60s.wav";
  mpeg_test::write_wav_s16(wav, spec.sample_rate, spec.channels, mpeg_test::make_test_signal(spec));
  if (std::system(("lame --quiet -b 128 -m j '" + wav + "' '" + mp3 + "'").c_str()) != 0) return "";
  return mp3;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : make_long_file();
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const std::vector<uint8_t> file = mpeg_test::read_file(path);
  if (file.empty()) {
    std::fprintf(stderr, "no input file (lame missing?)\n");
    return 1;
  }
  const uint32_t codec = path.size() > 4 && path.substr(path.size() - 4) == ".mp2" ? 0x50 : 0x55;
  mpg123_init();
  // Best of several alternating rounds, after one warm-up of each.
  decode_with_module(file, codec);
  decode_with_mpg123(file, "generic");
  decode_with_mpg123(file, nullptr);
  double ours = 1e30, generic = 1e30, native = 1e30;
  size_t ours_samples = 0, generic_samples = 0, native_samples = 0;
  for (int i = 0; i < rounds; ++i) {
    const run_result a = decode_with_module(file, codec);
    const run_result b = decode_with_mpg123(file, "generic");
    const run_result c = decode_with_mpg123(file, nullptr);
    ours = std::min(ours, a.seconds);
    generic = std::min(generic, b.seconds);
    native = std::min(native, c.seconds);
    ours_samples = a.samples, generic_samples = b.samples, native_samples = c.samples;
    // A decoder that failed or decoded nothing measures nothing.
    if (ours_samples == 0 || generic_samples == 0 || native_samples == 0) {
      std::fprintf(stderr, "mpeg_decode_bench: no samples decoded (dec_mpegaudio %zu, libmpg123 %zu and %zu)\n",
                   ours_samples, generic_samples, native_samples);
      return 1;
    }
  }
  int error = 0;
  mpg123_handle* probe = mpg123_new(nullptr, &error);
  const char* native_name = probe ? mpg123_current_decoder(probe) : "?";
  std::printf("file: %s (%zu bytes), best of %d rounds\n", path.c_str(), file.size(), rounds);
  std::printf("dec_mpegaudio:              %8.4f s  %zu samples\n", ours, ours_samples);
  std::printf("libmpg123 generic:          %8.4f s  %zu samples\n", generic, generic_samples);
  std::printf("libmpg123 default (%s): %8.4f s  %zu samples\n", native_name ? native_name : "?", native, native_samples);
  // The goal against the portable decoder: both on the x87 in the 32-bit build; in the 64-bit
  // build it computes in SSE single precision while ours keeps the 80-bit arithmetic.
#if defined(__x86_64__)
  const double target = 0.42;
#else
  const double target = 0.70;
#endif
  std::printf("throughput ratio vs generic: %.3f (target >= %.2f)\n", generic / ours, target);
  std::printf("throughput ratio vs default: %.3f\n", native / ours);
  if (probe) mpg123_delete(probe);
  return 0;
}
