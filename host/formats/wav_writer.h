// Output files of zhost: 32-bit float WAV (format tag 3), integer PCM WAV (format tag 1, what an
// infile module renders), headerless f32le, or raw bytes.
#ifndef ZHOST_WAV_WRITER_H
#define ZHOST_WAV_WRITER_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace zhost {

enum class output_form { float_wav, raw_f32, raw_bytes, integer_wav };

class audio_file_writer {
 public:
  audio_file_writer() = default;
  ~audio_file_writer();
  audio_file_writer(const audio_file_writer&) = delete;
  audio_file_writer& operator=(const audio_file_writer&) = delete;

  // Creates the file; the WAV header is written at once and completed by close(). `bits` is the
  // stored width of an integer WAV's samples (8 unsigned, 16, 24, 32 signed), fed by write_bytes().
  bool open(const std::string& path, output_form form, uint32_t sample_rate, uint32_t channels, uint32_t bits = 32);
  bool write_samples(const float* samples, size_t count);
  bool write_bytes(const void* data, size_t count);
  // Completes the header; false when anything failed since open.
  bool close();
  // The errno value of the first failure since open (0: none).
  int error() const { return error_; }

 private:
  bool write_header();
  void note_failure();
  std::FILE* file_ = nullptr;
  std::unique_ptr<char[]> buffer_;  // the file's stdio buffer, kept until it is closed
  output_form form_ = output_form::float_wav;
  uint32_t sample_rate_ = 0;
  uint32_t channels_ = 0;
  uint32_t bits_ = 32;
  uint64_t samples_ = 0;
  uint64_t data_bytes_ = 0;
  bool failed_ = false;
  int error_ = 0;
};

}  // namespace zhost

#endif
