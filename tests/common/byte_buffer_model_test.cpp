// Random operation sequences on the byte buffer, compared after every step with a model that
// keeps the stored data as a plain vector and reads it one bit at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "common/byte_buffer.h"

namespace {

// Positions are signed 64-bit, so a target before the start or far past the end can be computed
// first and judged afterwards, without wrapping.
struct Model {
  uint32_t capacity;
  std::vector<uint8_t> bytes;  // the stored data from the start of the store
  int64_t pos = 0;             // bits; may pass `end` after bit reads
  int64_t end = 0;

  // Bit 0 is the top bit of byte 0. Positions from the end onwards read as 0.
  int bit(int64_t i) const { return i < end ? bytes[size_t(i / 8)] >> (7 - i % 8) & 1 : 0; }
  int64_t whole_bytes_left() const { return pos >= end ? 0 : (end - pos) / 8; }

  // With nothing unread both positions return to 0. Otherwise the drop is rounded down to a byte
  // unless realigning: at position 19 it is 16 or 19 bits.
  void compact(bool realign) {
    if (pos >= end) {
      bytes.clear();
      pos = end = 0;
      return;
    }
    int64_t drop = realign ? pos : pos / 8 * 8;
    // Rounded up, so 13 remaining bits get two bytes, with zeros behind the last one.
    std::vector<uint8_t> moved(size_t((end - drop + 7) / 8), 0);
    for (int64_t i = 0; i < end - drop; ++i)
      moved[size_t(i / 8)] |= uint8_t(bit(drop + i) << (7 - i % 8));
    bytes = moved;
    pos -= drop;
    end -= drop;
  }

  // Whole bytes that fit behind the last bit: in a 4-byte store with 13 bits used, 19 are free,
  // which makes 2.
  uint32_t room() const { return uint32_t((int64_t{capacity} * 8 - end) / 8); }

  // Appends bit by bit right behind the data, wherever in a byte it ends.
  uint32_t put(const std::vector<uint8_t>& source) {
    uint32_t n = uint32_t(source.size());
    if (n == 0) return 0;
    // Compacts when the whole source does not fit, and keeps the bit offset. What still does not
    // fit is left out of the count returned.
    if (room() < n) compact(false);
    uint32_t taken = std::min(n, room());
    bytes.resize(size_t((end + 7) / 8 + taken), 0);
    for (uint32_t i = 0; i < taken * 8; ++i, ++end) {
      int value = source[i / 8] >> (7 - i % 8) & 1;
      uint8_t mask = uint8_t(0x80 >> (end % 8));
      // Changes a single bit, so data sharing the byte with the old end survives.
      bytes[size_t(end / 8)] = uint8_t(value ? bytes[size_t(end / 8)] | mask : bytes[size_t(end / 8)] & ~mask);
    }
    return taken;
  }

  // The position advances even when the read fails, and a piece that crosses the end gives 0 as a
  // whole, not its available bits.
  uint64_t bits(uint32_t n) {
    int64_t from = pos;
    pos += n;
    if (pos > end) return 0;
    uint64_t value = 0;
    for (uint32_t i = 0; i < n; ++i) value = value << 1 | uint64_t(bit(from + i));
    return value;
  }

  uint64_t bits64(uint32_t n) {
    if (n > 64) return 0;
    uint64_t value = 0;
    // The first piece takes what lies above a multiple of 24, so the loop ends exactly at 0: 36
    // splits into 12 and 24, 64 into 16, 24 and 24.
    uint32_t first = n > 48 ? n - 48 : n > 24 ? n - 24 : n;
    value = bits(first);
    for (uint32_t left = n - first; left > 0; left -= 24) value = value << 24 | bits(24);
    return value;
  }

  // A typed reader of `width` bytes; big-endian or little-endian.
  uint64_t typed(uint32_t width, bool big_endian) {
    // Too few whole bytes gives 0 without moving. Otherwise reading starts at the byte holding the
    // position, and any bit offset is kept.
    if (whole_bytes_left() < width) return 0;
    uint64_t value = 0;
    size_t first = size_t(pos / 8);
    for (uint32_t i = 0; i < width; ++i) {
      uint64_t byte = bytes[first + i];
      value |= big_endian ? byte << (8 * (width - 1 - i)) : byte << (8 * i);
    }
    pos += width * 8;
    return value;
  }

  // Reports the end as an error but does not stop there; a target before the start becomes 0.
  int32_t skip(int32_t n) {
    int64_t target = pos + int64_t{n} * 8;
    if (target < 0) {
      pos = 0;
      return BYTE_BUFFER_ERR_RANGE;
    }
    pos = target;
    return pos >= end ? BYTE_BUFFER_ERR_RANGE : 0;
  }

  // Stops at either border, and landing exactly on the end is a success.
  int32_t skip_bits(int32_t n) {
    int64_t target = pos + n;
    if (target < 0 || target > end) {
      pos = target < 0 ? 0 : end;
      return BYTE_BUFFER_ERR_RANGE;
    }
    pos = target;
    return 0;
  }
};

// Compares bits up to the end and no further, because what lies behind the data is not part of the
// contract.
void expect_same(const byte_buffer& real, const Model& model, int step) {
  ASSERT_EQ(int64_t{real.bit_pos}, model.pos) << "step " << step;
  ASSERT_EQ(int64_t{real.bit_end}, model.end) << "step " << step;
  for (int64_t i = 0; i < model.end; ++i)
    ASSERT_EQ(real.data[i / 8] >> (7 - i % 8) & 1, model.bit(i)) << "step " << step << " bit " << i;
}

TEST(ByteBufferModel, RandomOperationsAgree) {
  // A fixed seed makes a failing run repeatable, and the step number in the messages then locates
  // the operation.
  std::mt19937 random(20261221);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int round = 0; round < 300; ++round) {
    uint32_t size = uint32_t(uniform(1, 40));
    byte_buffer* real = byte_buffer_create(size);
    ASSERT_NE(real, nullptr);
    // The real buffer doubles the requested size, so the model is given the same capacity.
    Model model{2 * size, {}};
    for (int step = 0; step < 400; ++step) {
      int op = uniform(0, 13);
      switch (op) {
        case 0:
        case 1: {
          // Up to four bytes more than the store holds, so some puts must be cut short.
          std::vector<uint8_t> source(size_t(uniform(0, int(2 * size + 4))));
          for (uint8_t& b : source) b = uint8_t(uniform(0, 255));
          ASSERT_EQ(byte_buffer_put(real, source.data(), uint32_t(source.size())), model.put(source));
          break;
        }
        case 2: {
          bool realign = uniform(0, 1) == 1;
          byte_buffer_compact(real, realign);
          model.compact(realign);
          break;
        }
        case 3: {
          uint32_t n = uint32_t(uniform(1, 25));
          ASSERT_EQ(byte_buffer_read_bits(real, n), model.bits(n)) << "step " << step;
          break;
        }
        case 4: {
          uint32_t n = uint32_t(uniform(0, 33));
          // The model accepts up to 64 bits, so the 32-bit limit is applied here; at 33 neither
          // side moves.
          uint64_t expected = n > 32 ? 0 : model.bits64(n);
          ASSERT_EQ(byte_buffer_read_bits32(real, n), expected) << "step " << step;
          break;
        }
        case 5: {
          uint32_t n = uint32_t(uniform(0, 65));
          ASSERT_EQ(byte_buffer_read_bits64(real, n), model.bits64(n)) << "step " << step;
          break;
        }
        case 6:
          ASSERT_EQ(byte_buffer_read_bit(real), model.bits(1));
          break;
        case 7: {
          int32_t n = uniform(-12, 12);
          ASSERT_EQ(byte_buffer_skip(real, n), model.skip(n));
          break;
        }
        case 8: {
          int32_t n = uniform(-90, 90);
          ASSERT_EQ(byte_buffer_skip_bits(real, n), model.skip_bits(n));
          break;
        }
        case 9: {
          uint32_t n = uint32_t(uniform(0, 10));
          // One byte more than requested, preset to 0xCC, reveals a copy that runs too far.
          std::vector<uint8_t> got(n + 1, 0xCC);
          bool move = uniform(0, 1) == 1;
          int32_t result = move ? byte_buffer_read(real, got.data(), n) : byte_buffer_peek(real, got.data(), n);
          // Zero is tested first, because an empty request succeeds even when no bytes are left.
          int32_t expected = n == 0 ? 0 : model.whole_bytes_left() < n ? BYTE_BUFFER_ERR_SHORT : int32_t(n);
          ASSERT_EQ(result, expected);
          if (expected > 0) {
            for (uint32_t i = 0; i < n; ++i) ASSERT_EQ(got[i], model.bytes[size_t(model.pos / 8) + i]);
            if (move) model.pos += n * 8;
          }
          ASSERT_EQ(got[n], 0xCC);
          break;
        }
        case 10: {
          const uint32_t widths[] = {1, 2, 4, 8};
          uint32_t width = widths[uniform(0, 3)];
          bool big = uniform(0, 1) == 1;
          uint64_t got = 0;
          if (width == 1) got = byte_buffer_read_u8(real);
          // The cast removes the sign extension, since the model returns plain unsigned bytes.
          if (width == 2) got = big ? byte_buffer_read_u16be(real) : uint16_t(byte_buffer_read_s16le(real));
          if (width == 4) got = big ? byte_buffer_read_u32be(real) : byte_buffer_read_u32le(real);
          if (width == 8) got = big ? byte_buffer_read_u64be(real) : byte_buffer_read_u64le(real);
          ASSERT_EQ(got, model.typed(width, big));
          break;
        }
        case 11:
          ASSERT_EQ(byte_buffer_bytes_left(real), model.whole_bytes_left());
          // Negative on both sides once a bit read has passed the end.
          ASSERT_EQ(byte_buffer_bits_left(real), model.end - model.pos);
          break;
        case 12:
          ASSERT_EQ(byte_buffer_read_pointer(real), real->data + model.pos / 8);
          break;
        case 13:
          byte_buffer_reset(real);
          model.bytes.clear();
          model.pos = model.end = 0;
          break;
      }
      expect_same(*real, model, step);
      // A fatal failure inside expect_same leaves just that helper. Breaking out here lets the
      // buffer be destroyed before the test returns.
      if (HasFatalFailure()) break;
    }
    byte_buffer_destroy(real);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
