// Tiny frame writer for the core tests: headers from their fields, and frames whose audio data
// is all zero (layer II: no allocation; layer III: main_data_begin 0, empty granules), which
// every decoder takes as silence.
#pragma once

#include <cstdint>
#include <vector>

namespace core_test {

struct header_fields {
  int version = 1;       // 1, 2, or 25 for MPEG-2.5
  int layer = 3;
  int bitrate_index = 9;
  int rate_index = 0;    // 0..2 inside the version
  int padding = 0;
  int mode = 1;          // 0 stereo, 1 joint, 2 dual, 3 single channel
  int mode_extension = 0;
  bool crc = false;
  int emphasis = 0;
};

inline std::vector<uint8_t> header_bytes(const header_fields& f) {
  const uint32_t version_bits = f.version == 1 ? 3 : f.version == 2 ? 2 : 0;
  const uint32_t h = 0xFFE00000u | version_bits << 19 | uint32_t(4 - f.layer) << 17 | uint32_t(f.crc ? 0 : 1) << 16 |
                     uint32_t(f.bitrate_index) << 12 | uint32_t(f.rate_index) << 10 | uint32_t(f.padding) << 9 |
                     uint32_t(f.mode) << 6 | uint32_t(f.mode_extension) << 4 | uint32_t(f.emphasis);
  return {uint8_t(h >> 24), uint8_t(h >> 16), uint8_t(h >> 8), uint8_t(h)};
}

inline int frame_length(const header_fields& f) {
  static const int rates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
  static const int mpeg1[2][16] = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
                                   {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
  static const int lsf[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0};
  const int rate = rates[f.version == 1 ? 0 : f.version == 2 ? 1 : 2][f.rate_index];
  const int kbps = f.version == 1 ? mpeg1[f.layer - 2][f.bitrate_index] : lsf[f.bitrate_index];
  const bool half = f.layer == 3 && f.version != 1;
  return kbps * 144000 / (rate * (half ? 2 : 1)) + f.padding;
}

// A frame of silence; `fill` marks its last byte so that frames can be told apart.
inline std::vector<uint8_t> silent_frame(const header_fields& f, uint8_t fill = 0) {
  std::vector<uint8_t> frame(frame_length(f), 0);
  const std::vector<uint8_t> header = header_bytes(f);
  for (int i = 0; i < 4; ++i) frame[i] = header[i];
  frame.back() = fill;
  return frame;
}

inline std::vector<uint8_t> silent_frames(const header_fields& f, int count) {
  std::vector<uint8_t> out;
  for (int i = 0; i < count; ++i) {
    const std::vector<uint8_t> frame = silent_frame(f, uint8_t(i));
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

inline std::vector<uint8_t> id3v2_tag(uint32_t body_bytes, bool footer = false) {
  std::vector<uint8_t> tag = {'I', 'D', '3', 4, 0, uint8_t(footer ? 0x10 : 0),
                              uint8_t(body_bytes >> 21 & 0x7F), uint8_t(body_bytes >> 14 & 0x7F),
                              uint8_t(body_bytes >> 7 & 0x7F), uint8_t(body_bytes & 0x7F)};
  std::vector<uint8_t> whole(10 + body_bytes + (footer ? 10 : 0), 0);
  for (int i = 0; i < 10; ++i) whole[i] = tag[i];
  return whole;
}

}  // namespace core_test
