#include "formats/mpeg_frame_end.h"

namespace zhost {

namespace {

// Length in bytes of the frame whose header is at `p` (4 readable), 0 when none starts there.
size_t frame_length(const uint8_t* p) {
  const uint32_t h = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
  const uint32_t version = (h >> 19) & 3, layer_bits = (h >> 17) & 3, index = (h >> 12) & 15, rate = (h >> 10) & 3;
  if ((h >> 21) != 0x7FF || version == 1 || layer_bits == 0 || index == 0 || index == 15 || rate == 3) return 0;
  static const uint16_t kbps[5][15] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 and 2.5 layer I
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};         // MPEG-2 and 2.5 layers II, III
  static const uint32_t base_hz[3] = {44100, 48000, 32000};
  const bool mpeg1 = version == 3;
  const uint32_t layer = 4 - layer_bits;
  const uint32_t hz = base_hz[rate] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
  const uint32_t bits_per_second = kbps[mpeg1 ? layer - 1 : layer == 1 ? 3 : 4][index] * 1000u;
  const uint32_t padding = (h >> 9) & 1;
  if (layer == 1) return (12 * bits_per_second / hz + padding) * 4;
  return (layer == 3 && !mpeg1 ? 72 : 144) * bits_per_second / hz + padding;
}

}  // namespace

size_t bytes_after_mpeg_frames(const uint8_t* data, size_t size, size_t start) {
  // A frame counts when it directly follows one that counted, when another header follows it
  // directly, or when it ends the file; anything else is searched through byte by byte.
  size_t end = 0;
  bool chained = false;
  for (size_t at = start; at + 4 <= size;) {
    const size_t length = frame_length(data + at);
    const bool whole = length != 0 && length <= size - at;
    const size_t next = at + length;
    if (whole && (chained || next == size || (next + 4 <= size && frame_length(data + next) != 0))) {
      at = end = next;
      chained = true;
    } else {
      at += 1;
      chained = false;
    }
  }
  return end == 0 ? 0 : size - end;
}

}  // namespace zhost
