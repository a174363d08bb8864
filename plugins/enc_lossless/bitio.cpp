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

void bitwriter_writebits(bit_writer& writer, int32_t bits, uint32_t val) {
  if (writer.eof != 0 || writer.write_pos == writer.end) {
    writer.eof = 1;
    return;
  }
  if (bits < writer.free_bits) {
    // bits < 32 here, so the shift is defined; stray bits above the pending ones fall off later.
    writer.accumulator = (writer.accumulator << bits) | val;
    writer.free_bits -= bits;
    return;
  }
  const int32_t rest = bits - writer.free_bits;  // 0..31
  // The 64-bit shift keeps a full 32-bit move well defined (nothing pending, 32 new bits).
  const uint32_t word =
      static_cast<uint32_t>((static_cast<uint64_t>(writer.accumulator) << writer.free_bits) | (val >> rest));
  if (writer.end - writer.write_pos < 4) {
    writer.eof = 1;
    return;
  }
  writer.write_pos[0] = static_cast<uint8_t>(word >> 24);
  writer.write_pos[1] = static_cast<uint8_t>(word >> 16);
  writer.write_pos[2] = static_cast<uint8_t>(word >> 8);
  writer.write_pos[3] = static_cast<uint8_t>(word);
  writer.write_pos += 4;
  writer.accumulator = val;
  writer.free_bits = 32 - rest;
}

void bitwriter_writebits_signed(bit_writer& writer, int32_t bits, int32_t val) {
  if (bits <= 0) return;
  const uint32_t mask = (uint32_t{1} << bits) - 1u;
  bitwriter_writebits(writer, bits, static_cast<uint32_t>(val) & mask);
}

void bitwriter_put_rice(bit_writer& writer, int32_t k, int32_t value) {
  if (k < 0) return;
  const uint32_t folded = (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
  uint32_t zeros = folded >> k;
  // Common case: the whole code fits one write (zeros, the stop bit and the k low bits).
  if (zeros + 1u + static_cast<uint32_t>(k) <= 32u) {
    const uint32_t low = k > 0 ? (folded & ((uint32_t{1} << k) - 1u)) : 0u;
    const uint32_t code = k > 0 ? ((uint32_t{1} << k) | low) : 1u;
    bitwriter_writebits(writer, static_cast<int32_t>(zeros + 1u) + k, code);
    return;
  }
  while (zeros > 31u) {
    bitwriter_writebits(writer, 31, 0);
    zeros -= 31u;
  }
  bitwriter_writebits(writer, static_cast<int32_t>(zeros + 1u), 1u);
  if (k > 0) bitwriter_writebits(writer, k, folded & ((uint32_t{1} << k) - 1u));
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
