// A small, independent MPEG audio frame walker for the tests: finds frame boundaries, the leading
// ID3v2 tags and the Xing/Info header frame with its LAME tag, so that tests can cut, patch and
// count frames of files that peer encoders made.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace mpeg_test {

struct frame_info {
  size_t offset = 0;
  size_t length = 0;
  int version = 1;        // 1 MPEG-1, 2 MPEG-2, 25 MPEG-2.5
  int layer = 3;
  int bitrate_kbps = 0;
  int sample_rate = 0;
  int channels = 2;
  int mode = 0;
  int samples = 1152;     // per channel
  bool crc = false;
};

inline std::optional<frame_info> parse_header(const uint8_t* p, size_t avail) {
  if (avail < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
  static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const int br_v1_l2[16] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
  static const int br_v1_l3[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
  static const int br_v2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  frame_info f;
  const int vbits = (p[1] >> 3) & 3;
  if (vbits == 1) return std::nullopt;
  f.version = vbits == 3 ? 1 : (vbits == 2 ? 2 : 25);
  const int lbits = (p[1] >> 1) & 3;
  if (lbits == 0 || lbits == 3) return std::nullopt;  // reserved, layer I
  f.layer = 4 - lbits;
  f.crc = !(p[1] & 1);
  const int bri = p[2] >> 4, sri = (p[2] >> 2) & 3;
  if (bri == 0 || bri == 15 || sri == 3) return std::nullopt;
  f.sample_rate = rates[f.version == 1 ? 0 : (f.version == 2 ? 1 : 2)][sri];
  f.bitrate_kbps = f.version == 1 ? (f.layer == 2 ? br_v1_l2[bri] : br_v1_l3[bri]) : br_v2[bri];
  const int padding = (p[2] >> 1) & 1;
  f.mode = p[3] >> 6;
  f.channels = f.mode == 3 ? 1 : 2;
  const bool lsf_l3 = f.layer == 3 && f.version != 1;
  f.samples = lsf_l3 ? 576 : 1152;
  f.length = static_cast<size_t>(f.bitrate_kbps) * 144000 / (f.sample_rate * (lsf_l3 ? 2 : 1)) + padding;
  return f;
}

inline size_t id3v2_total_size(const std::vector<uint8_t>& b) {
  size_t pos = 0;
  while (pos + 10 <= b.size() && !std::memcmp(&b[pos], "ID3", 3)) {
    const size_t size = (b[pos + 6] & 0x7F) << 21 | (b[pos + 7] & 0x7F) << 14 | (b[pos + 8] & 0x7F) << 7 |
                        (b[pos + 9] & 0x7F);
    pos += 10 + size + ((b[pos + 5] & 0x10) ? 10 : 0);
  }
  return pos;
}

// Frames that follow one another from `start` (no resync: stops at the first non-frame).
inline std::vector<frame_info> walk_frames(const std::vector<uint8_t>& b, size_t start) {
  std::vector<frame_info> frames;
  size_t pos = start;
  while (pos + 4 <= b.size()) {
    auto f = parse_header(&b[pos], b.size() - pos);
    if (!f || pos + f->length > b.size()) break;
    f->offset = pos;
    frames.push_back(*f);
    pos += f->length;
  }
  return frames;
}

// Byte offset, inside a frame, of its Xing/Info tag.
inline size_t vbr_tag_offset(const frame_info& f) {
  if (f.version == 1) return f.channels == 2 ? 36 : 21;
  return f.channels == 2 ? 21 : 13;
}

// The LAME tag of an Xing/Info frame: where its fields stand in the file.
struct lame_tag_fields {
  bool is_info = false;
  size_t flags_offset = 0;        // encoding-flags byte
  size_t delay_padding_offset = 0; // three bytes: 12-bit delay, 12-bit padding
  int delay = 0;
  int padding = 0;
  uint32_t frame_count = 0;
};

inline std::optional<lame_tag_fields> find_lame_tag(const std::vector<uint8_t>& b, const frame_info& f) {
  size_t p = f.offset + vbr_tag_offset(f);
  if (p + 8 > b.size()) return std::nullopt;
  lame_tag_fields t;
  if (!std::memcmp(&b[p], "Info", 4)) t.is_info = true;
  else if (std::memcmp(&b[p], "Xing", 4)) return std::nullopt;
  const uint32_t flags = b[p + 4] << 24 | b[p + 5] << 16 | b[p + 6] << 8 | b[p + 7];
  p += 8;
  if (flags & 1) {
    t.frame_count = b[p] << 24 | b[p + 1] << 16 | b[p + 2] << 8 | b[p + 3];
    p += 4;
  }
  if (flags & 2) p += 4;
  if (flags & 4) p += 100;
  if (flags & 8) p += 4;
  if (p + 24 > b.size()) return std::nullopt;
  t.flags_offset = p + 19;
  t.delay_padding_offset = p + 21;
  t.delay = b[p + 21] << 4 | b[p + 22] >> 4;
  t.padding = (b[p + 22] & 0x0F) << 8 | b[p + 23];
  return t;
}

inline void patch_delay_padding(std::vector<uint8_t>& b, const lame_tag_fields& t, int delay, int padding) {
  b[t.delay_padding_offset] = static_cast<uint8_t>(delay >> 4);
  b[t.delay_padding_offset + 1] = static_cast<uint8_t>(((delay & 0xF) << 4) | (padding >> 8));
  b[t.delay_padding_offset + 2] = static_cast<uint8_t>(padding & 0xFF);
}

}  // namespace mpeg_test
