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

void bitwriter_put_rice_run(bit_writer& writer, int32_t k, const int32_t* values, int32_t count) {
  if (k < 0 || count <= 0) return;
  if (writer.eof != 0 || writer.write_pos == writer.end) {
    writer.eof = 1;
    return;
  }
  uint32_t accumulator = writer.accumulator;
  int32_t free_bits = writer.free_bits;
  uint8_t* write_pos = writer.write_pos;
  uint8_t* const end = writer.end;
  const uint32_t low_mask = k > 0 ? (uint32_t{1} << k) - 1u : 0u;
  const uint32_t stop_bit = k > 0 ? uint32_t{1} << k : 1u;
  // On eof the writer keeps the state of the last code that fitted, as single writes leave it.
  auto save = [&] {
    writer.accumulator = accumulator;
    writer.free_bits = free_bits;
    writer.write_pos = write_pos;
  };
  int32_t i = 0;
  while (i < count) {
    // A code completes at most one word, so for the next (room - 4) / 4 codes every word fits and
    // leaves the buffer short of full. There the word is stored every time and the position
    // moves on only when it is complete, which saves an unpredictable branch per code; the bytes
    // past the position are scratch until written again.
    const int64_t room = end - write_pos;
    if (room >= 8) {
      const int64_t fitting = (room - 4) / 4;
      const int32_t stop = count - i > fitting ? i + static_cast<int32_t>(fitting) : count;
      uint64_t wide = accumulator;
      uint32_t pending = static_cast<uint32_t>(32 - free_bits);
      for (; i < stop; ++i) {
        const uint32_t folded = rice_fold(values[i]);
        const uint32_t zeros = folded >> k;
        if (zeros + 1u + static_cast<uint32_t>(k) > 32u) break;
        const uint32_t bits = zeros + 1u + static_cast<uint32_t>(k);
        wide = (wide << bits) | (stop_bit | (folded & low_mask));
        pending += bits;
        const uint32_t complete = pending >> 5;  // pending < 64
        pending -= complete << 5;
        store_be32(write_pos, static_cast<uint32_t>(wide >> pending));
        write_pos += complete << 2;
      }
      accumulator = static_cast<uint32_t>(wide);
      free_bits = 32 - static_cast<int32_t>(pending);
      if (i == count) break;
      if (i == stop) continue;  // room for more fast codes may remain
    }
    const int32_t value = values[i];
    const uint32_t folded = rice_fold(value);
    const uint32_t zeros = folded >> k;
    if (zeros + 1u + static_cast<uint32_t>(k) > 32u) {
      // A code longer than a word: the general path, from and back to the same state.
      save();
      bitwriter_put_rice(writer, k, value);
      if (writer.eof != 0) return;
      accumulator = writer.accumulator;
      free_bits = writer.free_bits;
      write_pos = writer.write_pos;
    } else {
      const int32_t bits = static_cast<int32_t>(zeros + 1u) + k;
      const uint32_t code = stop_bit | (folded & low_mask);
      if (bits < free_bits) {
        accumulator = (accumulator << bits) | code;
        free_bits -= bits;
      } else {
        const int32_t rest = bits - free_bits;
        const uint32_t word =
            static_cast<uint32_t>((static_cast<uint64_t>(accumulator) << free_bits) | (code >> rest));
        if (end - write_pos < 4) {
          save();
          writer.eof = 1;
          return;
        }
        store_be32(write_pos, word);
        write_pos += 4;
        accumulator = code;
        free_bits = 32 - rest;
      }
    }
    ++i;
    // The next code would find the buffer full.
    if (write_pos == end && i < count) {
      save();
      writer.eof = 1;
      return;
    }
  }
  save();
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
