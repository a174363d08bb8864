// Big-endian bit writer over a caller-owned byte buffer. Bits gather in a 32-bit accumulator and
// reach memory as whole words; an overflow only raises eof and never stores past the buffer.
#ifndef ZINTARO_ENC_LOSSLESS_BITIO_H
#define ZINTARO_ENC_LOSSLESS_BITIO_H

#include <cstdint>

namespace zintaro::lossless {

struct bit_writer {
  uint32_t accumulator;  // pending bits, oldest in the highest pending position
  int32_t free_bits;     // 32 when nothing is pending, never 0 between calls
  uint8_t* start;
  uint8_t* write_pos;
  uint8_t* end;
  int32_t eof;  // 1 once something did not fit
};

// Stores a word most significant byte first.
inline void store_be32(uint8_t* at, uint32_t word) {
  at[0] = static_cast<uint8_t>(word >> 24);
  at[1] = static_cast<uint8_t>(word >> 16);
  at[2] = static_cast<uint8_t>(word >> 8);
  at[3] = static_cast<uint8_t>(word);
}

// The Rice codes' unsigned form of a residual: 0, -1, 1, -2, ... become 0, 1, 2, 3, ...
inline uint32_t rice_fold(int32_t value) {
  return (static_cast<uint32_t>(value) << 1) ^ static_cast<uint32_t>(value >> 31);
}

// A negative size binds the writer to no buffer: the first write sets eof.
void bitwriter_start(bit_writer& writer, uint8_t* buffer, int32_t size);
// Appends the low `bits` bits of `val` (0..32 bits; no stray bits above them). Inline: it is
// the innermost call of the residual writer.
inline void bitwriter_writebits(bit_writer& writer, int32_t bits, uint32_t val) {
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
  store_be32(writer.write_pos, word);
  writer.write_pos += 4;
  writer.accumulator = val;
  writer.free_bits = 32 - rest;
}
// Appends `val` as a `bits`-wide two's-complement field (0..31 bits).
void bitwriter_writebits_signed(bit_writer& writer, int32_t bits, int32_t val);
// Appends the folded Rice code of `value` with parameter k; a negative k appends nothing.
inline void bitwriter_put_rice(bit_writer& writer, int32_t k, int32_t value) {
  if (k < 0) return;
  const uint32_t folded = rice_fold(value);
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
// Appends the folded Rice codes of values[0 .. count) with parameter k: the same bits, words, state
// and eof as bitwriter_put_rice on each value. It may also store into the buffer past the write
// position (never past its end); those bytes are overwritten by whatever is written next.
void bitwriter_put_rice_run(bit_writer& writer, int32_t k, const int32_t* values, int32_t count);
// Pads the pending bits with zeros to a byte boundary and stores them.
void bitwriter_align(bit_writer& writer);
// Bytes the written bits occupy, a partial byte counted whole.
int32_t bitwriter_bytes_used(const bit_writer& writer);

}  // namespace zintaro::lossless

#endif
