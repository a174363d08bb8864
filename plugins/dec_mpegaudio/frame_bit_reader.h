// Bit position inside the current frame's data, shared by the layer decoders. Reads never leave
// the data: bytes at or past `limit_bytes` from `pointer` read as zero.
#pragma once

#include <cstdint>

// The 32-bit big-endian value at p.
inline uint32_t load_u32be(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

struct frame_bit_reader {
  const uint8_t* pointer;  // start of the data being read
  uint32_t offset;         // bits from pointer, not reduced modulo 8
  uint32_t limit_bytes;    // bytes readable from pointer; everything beyond reads as 0
};

// The one reader of the frame being decoded (scratch shared by every stream).
extern frame_bit_reader frame_bits;

// Points the reader at `bytes` readable bytes starting at `data`, offset 0.
inline void frame_bits_start(frame_bit_reader& reader, const uint8_t* data, uint32_t bytes) {
  reader.pointer = data;
  reader.offset = 0;
  reader.limit_bytes = bytes;
}

uint32_t frame_bits_window_slow(const frame_bit_reader& reader, uint32_t offset);

// 32 bits starting at bit `offset`, most significant first: at least 25 of them are whole.
inline uint32_t frame_bits_window(const frame_bit_reader& reader, uint32_t offset) {
  const uint32_t byte = offset >> 3;
  if (byte + 4 > reader.limit_bytes || byte + 4 < byte) return frame_bits_window_slow(reader, offset);
  return load_u32be(reader.pointer + byte) << (offset & 7);
}

// Reads n bits (0 to 25) at the reader's offset and moves on.
inline uint32_t frame_bits_read(frame_bit_reader& reader, uint32_t n) {
  if (n == 0) return 0;
  const uint32_t value = frame_bits_window(reader, reader.offset) >> (32 - n);
  reader.offset += n;
  return value;
}
