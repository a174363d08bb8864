#include "formats/wav_writer.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace zhost {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

void put_tag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

audio_file_writer::~audio_file_writer() { close(); }

void audio_file_writer::note_failure() {
  if (!failed_) error_ = errno != 0 ? errno : EIO;
  failed_ = true;
}

bool audio_file_writer::open(const std::string& path, output_form form, uint32_t sample_rate, uint32_t channels,
                             uint32_t bits) {
  close();
  file_ = std::fopen(path.c_str(), "wb");
  // Samples come a decoded unit at a time: a larger buffer than the file's block size takes
  // them to the file in fewer writes.
  if (file_) {
    constexpr size_t buffer_bytes = size_t{1} << 16;
    if (!buffer_) buffer_ = std::make_unique<char[]>(buffer_bytes);
    std::setvbuf(file_, buffer_.get(), _IOFBF, buffer_bytes);
  }
  form_ = form;
  sample_rate_ = sample_rate;
  channels_ = channels == 0 ? 1 : channels;
  bits_ = form == output_form::integer_wav ? bits : 32;
  samples_ = data_bytes_ = 0;
  failed_ = false;
  error_ = 0;
  const bool has_header = form_ == output_form::float_wav || form_ == output_form::integer_wav;
  if (file_ == nullptr || (has_header && !write_header())) note_failure();
  return !failed_;
}

// A WAV header for what has been written so far: integer PCM, or 32-bit float with its fact
// chunk. Sizes beyond 4 GiB are capped.
bool audio_file_writer::write_header() {
  const uint32_t data_bytes = data_bytes_ > 0xFFFFFFF0u ? 0xFFFFFFF0u : static_cast<uint32_t>(data_bytes_);
  const bool integer = form_ == output_form::integer_wav;
  const uint32_t sample_bytes = integer ? (bits_ + 7) / 8 : 4;
  const uint32_t format_bytes = integer ? 16 : 18;
  const uint32_t fact_bytes = integer ? 0 : 8 + 4;
  std::vector<uint8_t> header;
  put_tag(header, "RIFF");
  put32(header, 4 + (8 + format_bytes) + fact_bytes + 8 + data_bytes);
  put_tag(header, "WAVE");
  put_tag(header, "fmt ");
  put32(header, format_bytes);
  put16(header, integer ? 1 : 3);  // integer PCM or IEEE float
  put16(header, channels_);
  put32(header, sample_rate_);
  put32(header, sample_rate_ * channels_ * sample_bytes);
  put16(header, channels_ * sample_bytes);
  put16(header, sample_bytes * 8);
  if (!integer) {
    put16(header, 0);
    put_tag(header, "fact");
    put32(header, 4);
    put32(header, static_cast<uint32_t>(samples_ / channels_));
  }
  put_tag(header, "data");
  put32(header, data_bytes);
  return std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

bool audio_file_writer::write_bytes(const void* data, size_t count) {
  if (file_ == nullptr) return false;
  if (count != 0 && std::fwrite(data, 1, count, file_) != count) note_failure();
  data_bytes_ += count;
  return !failed_;
}

bool audio_file_writer::write_samples(const float* samples, size_t count) {
  // Samples go out little-endian, which is the machine's order on every target here.
  samples_ += count;
  return write_bytes(samples, count * sizeof(float));
}

bool audio_file_writer::close() {
  if (file_ == nullptr) return !failed_;
  if (form_ == output_form::float_wav || form_ == output_form::integer_wav) {
    if (std::fseek(file_, 0, SEEK_SET) != 0 || !write_header()) note_failure();
  }
  if (std::fclose(file_) != 0) note_failure();
  file_ = nullptr;
  return !failed_;
}

}  // namespace zhost
