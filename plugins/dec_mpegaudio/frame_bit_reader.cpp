#include "frame_bit_reader.h"

frame_bit_reader frame_bits;

// Near the end of the data: assemble the window byte by byte, zeros past the limit.
uint32_t frame_bits_window_slow(const frame_bit_reader& reader, uint32_t offset) {
  const uint64_t byte = offset >> 3;
  uint32_t word = 0;
  for (uint64_t i = 0; i < 4; ++i) {
    const uint64_t at = byte + i;
    const uint32_t value = at < reader.limit_bytes ? reader.pointer[at] : 0;
    word = (word << 8) | value;
  }
  return word << (offset & 7);
}
