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

// A negative size binds the writer to no buffer: the first write sets eof.
void bitwriter_start(bit_writer& writer, uint8_t* buffer, int32_t size);
// Appends the low `bits` bits of `val` (0..32 bits; no stray bits above them).
void bitwriter_writebits(bit_writer& writer, int32_t bits, uint32_t val);
// Appends `val` as a `bits`-wide two's-complement field (0..31 bits).
void bitwriter_writebits_signed(bit_writer& writer, int32_t bits, int32_t val);
// Appends the folded Rice code of `value` with parameter k; a negative k appends nothing.
void bitwriter_put_rice(bit_writer& writer, int32_t k, int32_t value);
// Pads the pending bits with zeros to a byte boundary and stores them.
void bitwriter_align(bit_writer& writer);
// Bytes the written bits occupy, a partial byte counted whole.
int32_t bitwriter_bytes_used(const bit_writer& writer);

}  // namespace zintaro::lossless

#endif
