// WAV input as the player's own parser reads it: 8/16/24/32-bit integer PCM and 32-bit float
// PCM (plain or WAVE_FORMAT_EXTENSIBLE), interleaved, little-endian.
#ifndef ZHOST_WAV_READER_H
#define ZHOST_WAV_READER_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zhost {

// The player's `channels` field is one byte.
inline constexpr uint32_t MAX_PLAYER_CHANNELS = 255;

struct wav_audio {
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  uint32_t bits_per_sample = 0;  // 8, 16, 24 or 32
  bool is_float = false;         // 32-bit IEEE float samples
  std::vector<uint8_t> data;     // the samples as stored
  std::string warning;           // set when the data chunk is shorter than its header states
  uint64_t frames() const { return channels ? data.size() / (channels * (bits_per_sample / 8)) : 0; }
  uint64_t samples() const { return frames() * channels; }
};

// Where the samples of a WAV file lie: its format (data left empty), and the offset and size of
// the whole frames of its data chunk, found from the file's first bytes. `file_size` bounds a
// data chunk that states more than the file holds.
struct wav_layout {
  wav_audio format;
  uint64_t data_offset = 0;
  uint64_t data_size = 0;
};
std::optional<wav_layout> parse_wav_layout(const std::vector<uint8_t>& head, uint64_t file_size, std::string* error);

// The error is "cannot read PATH" or "PATH: " and what parse_wav found wrong.
std::optional<wav_audio> read_wav_file(const std::string& path, std::string* error);
std::optional<wav_audio> parse_wav(std::vector<uint8_t> file, std::string* error);

// Sample i (interleaved index) as a float of full scale +-1.0.
float wav_sample_unit(const wav_audio& audio, uint64_t index);
// Samples [first, first + count) as floats of full scale 2^(scale_bits - 1) (scale_bits 1: +-1.0).
void wav_samples_float(const wav_audio& audio, uint64_t first, uint64_t count, unsigned scale_bits,
                       std::vector<float>& out);
// Samples [first, first + count) as 16-bit integers (wider samples keep their top 16 bits,
// floats are rounded and clamped).
void wav_samples_int16(const wav_audio& audio, uint64_t first, uint64_t count, std::vector<int16_t>& out);

}  // namespace zhost

#endif
