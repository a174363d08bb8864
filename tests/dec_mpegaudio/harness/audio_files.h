// Readers and writers for the audio files the decoder tests exchange with peer tools:
// RIFF WAVE (16-bit PCM or 32-bit float), raw 32-bit float and raw signed 16-bit samples.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/shell_files.h"

namespace mpeg_test {

using test_support::read_file;
using test_support::write_file;

// Decodes WAVE and headerless sample files into interleaved vectors and encodes samples as 16-bit
// WAVE. Readers load the whole file and then work from memory, while the writer builds the
// complete file in a byte vector before a single write. Values keep the scale of the file unless
// the caller of the raw float reader passes a factor, so 16-bit WAVE data comes back as floats
// such as -32768.
struct pcm_audio {
  uint32_t sample_rate = 0;
  uint32_t channels = 0;
  std::vector<float> samples;  // interleaved, at the scale the file holds
  size_t frames() const { return channels ? samples.size() / channels : 0; }
};

// The top byte is widened to unsigned before the shift, because a value of 0x80 or more would
// otherwise reach the sign bit of an int.
inline uint32_t get_le32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline uint16_t get_le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline void put_le32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
inline void put_le16(std::vector<uint8_t>& v, uint16_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}

// 16-bit PCM and 32-bit float WAVE (also WAVE_FORMAT_EXTENSIBLE with those sub-formats).
// Float data keeps its own scale; 16-bit data is returned as the integer values.
inline std::optional<pcm_audio> read_wav(const std::string& path) {
  const std::vector<uint8_t> b = read_file(path);
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) || std::memcmp(b.data() + 8, "WAVE", 4))
    return std::nullopt;
  pcm_audio out;
  uint16_t format = 0, bits = 0;
  size_t pos = 12;
  // Walks the chunks until the first "data" chunk, which ends the read. "fmt " has to come before
  // it: with format and bits still 0, the data branch returns nullopt.
  while (pos + 8 <= b.size()) {
    const uint32_t size = get_le32(&b[pos + 4]);
    const size_t body = pos + 8;
    // A declared size beyond the end of the file is cut to the bytes present, so a truncated file
    // still yields its samples.
    const size_t avail = std::min<size_t>(size, b.size() - body);
    if (!std::memcmp(&b[pos], "fmt ", 4) && avail >= 16) {
      format = get_le16(&b[body]);
      out.channels = get_le16(&b[body + 2]);
      out.sample_rate = get_le32(&b[body + 4]);
      bits = get_le16(&b[body + 14]);
      // The extensible format keeps the real format code in the first two bytes of its sub-format
      // field, 24 bytes into the chunk.
      if (format == 0xFFFE && avail >= 26) format = get_le16(&b[body + 24]);
    } else if (!std::memcmp(&b[pos], "data", 4)) {
      if (format == 3 && bits == 32) {
        out.samples.resize(avail / 4);
        if (!out.samples.empty()) std::memcpy(out.samples.data(), &b[body], out.samples.size() * 4);
      } else if (format == 1 && bits == 16) {
        out.samples.resize(avail / 2);
        for (size_t i = 0; i < out.samples.size(); ++i)
          out.samples[i] = static_cast<int16_t>(get_le16(&b[body + 2 * i]));
      } else {
        return std::nullopt;
      }
      return out;
    }
    // Chunks are padded to an even length that the size field leaves out: a size of 5 advances 6
    // bytes.
    pos = body + size + (size & 1);
  }
  // Without a data chunk, a file whose format was read gives an empty result instead of a failure.
  return out.channels ? std::optional<pcm_audio>(out) : std::nullopt;
}

inline std::vector<float> read_raw_f32(const std::string& path, float scale = 1.0f) {
  const std::vector<uint8_t> b = read_file(path);
  // Leftover bytes are dropped: 10 bytes give 2 floats.
  std::vector<float> s(b.size() / 4);
  if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 4);
  if (scale != 1.0f)
    for (float& x : s) x *= scale;
  return s;
}

inline std::vector<int16_t> read_raw_s16(const std::string& path) {
  const std::vector<uint8_t> b = read_file(path);
  std::vector<int16_t> s(b.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(get_le16(&b[2 * i]));
  return s;
}

// 16-bit PCM WAVE from integer-valued samples (clamped).
inline bool write_wav_s16(const std::string& path, uint32_t rate, uint32_t channels,
                          const std::vector<float>& samples) {
  std::vector<uint8_t> v;
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size() * 2);
  v.insert(v.end(), {'R', 'I', 'F', 'F'});
  // The RIFF size excludes its own 8-byte header: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data header make 36.
  put_le32(v, 36 + data_bytes);
  v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put_le32(v, 16);
  put_le16(v, 1);
  put_le16(v, static_cast<uint16_t>(channels));
  put_le32(v, rate);
  put_le32(v, rate * channels * 2);
  put_le16(v, static_cast<uint16_t>(channels * 2));
  put_le16(v, 16);
  v.insert(v.end(), {'d', 'a', 't', 'a'});
  put_le32(v, data_bytes);
  for (float x : samples) {
    // Clamping comes before the cast because converting an out-of-range float to int16_t is
    // undefined. The cast then truncates toward zero, so 1.9 becomes 1.
    float c = x < -32768.0f ? -32768.0f : (x > 32767.0f ? 32767.0f : x);
    put_le16(v, static_cast<uint16_t>(static_cast<int16_t>(c)));
  }
  return write_file(path, v);
}

}  // namespace mpeg_test
