#include "bitio.h"

namespace zintaro::lossless {

void bitwriter_start(bit_writer& writer, uint8_t* buffer, int32_t size) {
  if (size < 0 || buffer == nullptr) {
    writer.start = writer.write_pos = writer.end = nullptr;
  } else {
    writer.start = writer.write_pos = buffer;
    writer.end = buffer + size;
  }
  writer.accumulator = 0;
  writer.free_bits = 32;
  writer.eof = 0;
}

void bitwriter_writebits_signed(bit_writer& writer, int32_t bits, int32_t val) {
  if (bits <= 0) return;
  const uint32_t mask = (uint32_t{1} << bits) - 1u;
  bitwriter_writebits(writer, bits, static_cast<uint32_t>(val) & mask);
}

void bitwriter_align(bit_writer& writer) {
  if (writer.free_bits < 32) {
    uint32_t pending = writer.accumulator << writer.free_bits;
    while (writer.free_bits < 32) {
      if (writer.eof != 0 || writer.write_pos == nullptr || writer.write_pos >= writer.end) {
        writer.eof = 1;
        break;
      }
      *writer.write_pos++ = static_cast<uint8_t>(pending >> 24);
      pending <<= 8;
      writer.free_bits += 8;
    }
  }
  writer.accumulator = 0;
  writer.free_bits = 32;
}

int32_t bitwriter_bytes_used(const bit_writer& writer) {
  const int64_t stored = writer.write_pos - writer.start;
  return static_cast<int32_t>((stored * 8 + (32 - writer.free_bits) + 7) / 8);
}

}  // namespace zintaro::lossless
