// The parts of an MP3 file that the writer tests look at, read independently of the plug-in:
// ID3v2 and ID3v1 tags, layer III frame headers, the Xing/Info header and the LAME tag.
#ifndef ZINTARO_TESTS_ENC_LAYER3_MP3_FRAMES_H
#define ZINTARO_TESTS_ENC_LAYER3_MP3_FRAMES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zintaro::test {

struct mp3_frame {
  std::size_t offset = 0;
  std::size_t bytes = 0;
  uint32_t bitrate_kbps = 0;
  uint32_t sample_rate = 0;
  bool mpeg1 = false;
  bool mono = false;
};

// The layer III frame whose header starts at `at`, or nothing.
inline std::optional<mp3_frame> mp3_frame_at(const std::vector<uint8_t>& file, std::size_t at) {
  if (at + 4 > file.size()) return std::nullopt;
  const uint8_t* h = file.data() + at;
  if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0 || ((h[1] >> 1) & 3) != 1) return std::nullopt;
  const unsigned version = (h[1] >> 3) & 3;  // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
  const unsigned rate_index = (h[2] >> 2) & 3, bitrate_index = h[2] >> 4;
  if (version == 1 || rate_index == 3 || bitrate_index == 0 || bitrate_index == 15) return std::nullopt;
  static const uint32_t mpeg1_rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
  static const uint32_t lsf_rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
  static const uint32_t base_rates[] = {44100, 48000, 32000};
  mp3_frame frame;
  frame.offset = at;
  frame.mpeg1 = version == 3;
  frame.bitrate_kbps = frame.mpeg1 ? mpeg1_rates[bitrate_index] : lsf_rates[bitrate_index];
  frame.sample_rate = base_rates[rate_index] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  frame.mono = (h[3] >> 6) == 3;
  const uint32_t slots = frame.mpeg1 ? 144000 : 72000;
  frame.bytes = slots * frame.bitrate_kbps / frame.sample_rate + ((h[2] >> 1) & 1);
  return frame;
}

inline std::size_t id3v2_bytes(const std::vector<uint8_t>& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + ((file[6] & 0x7Fu) << 21 | (file[7] & 0x7Fu) << 14 | (file[8] & 0x7Fu) << 7 | (file[9] & 0x7Fu));
}

inline bool has_id3v1(const std::vector<uint8_t>& file) {
  return file.size() >= 128 && std::string(file.end() - 128, file.end() - 125) == "TAG";
}

// Every frame from the first after the ID3v2 tag, in a row up to the ID3v1 tag or the end.
struct mp3_layout {
  std::size_t id3v2 = 0;
  bool id3v1 = false;
  std::vector<mp3_frame> frames;
  std::size_t end = 0;  // where the row of frames stopped
};

inline mp3_layout read_mp3_layout(const std::vector<uint8_t>& file) {
  mp3_layout layout;
  layout.id3v2 = id3v2_bytes(file);
  layout.id3v1 = has_id3v1(file);
  std::size_t at = layout.id3v2;
  while (auto frame = mp3_frame_at(file, at)) {
    layout.frames.push_back(*frame);
    at += frame->bytes;
  }
  layout.end = at;
  return layout;
}

inline uint32_t big_endian32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

// The Xing/Info header and LAME tag of the frame that leads the file's frames.
struct info_frame {
  std::string kind;  // "Xing", "Info", or empty when there is none
  uint32_t frames = 0;
  uint32_t bytes = 0;
  std::string encoder;     // the LAME tag's nine-character version text
  uint32_t delay = 0;      // encoder delay and padding, samples
  uint32_t padding = 0;
  uint16_t stored_crc = 0;
  uint16_t computed_crc = 0;  // CRC-16 of the frame up to the stored CRC
};

// CRC-16 as the LAME tag keeps it: polynomial 0x8005, reflected, initial value 0.
inline uint16_t lame_tag_crc(const uint8_t* data, std::size_t size) {
  uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
  }
  return crc;
}

inline info_frame read_info_frame(const std::vector<uint8_t>& file, const mp3_frame& frame) {
  info_frame info;
  const std::size_t side_info = frame.mpeg1 ? (frame.mono ? 17 : 32) : (frame.mono ? 9 : 17);
  const std::size_t at = frame.offset + 4 + side_info;
  if (at + 120 + 36 > file.size()) return info;
  const uint8_t* x = file.data() + at;
  info.kind = std::string(x, x + 4);
  if (info.kind != "Xing" && info.kind != "Info") return {};
  // Flags 0x0F: frames, bytes, seek table and quality all present (as the library writes them).
  info.frames = big_endian32(x + 8);
  info.bytes = big_endian32(x + 12);
  const uint8_t* tag = x + 120;
  info.encoder = std::string(tag, tag + 9);
  info.delay = (uint32_t{tag[21]} << 4) | (tag[22] >> 4);
  info.padding = ((uint32_t{tag[22]} & 0x0F) << 8) | tag[23];
  info.stored_crc = static_cast<uint16_t>(tag[34] << 8 | tag[35]);
  info.computed_crc = lame_tag_crc(file.data() + frame.offset, static_cast<std::size_t>(tag + 34 - (file.data() + frame.offset)));
  return info;
}

}  // namespace zintaro::test

#endif
