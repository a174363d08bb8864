// Edge cases of the byte buffer: sizes, compaction on append, skips, short reads, byte order
// and bit order.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "common/byte_buffer.h"

namespace {

using BufferPtr = std::unique_ptr<byte_buffer, decltype(&byte_buffer_destroy)>;

// The destroy function is the deleter, so the buffer is freed even when an ASSERT leaves the test
// early.
BufferPtr make_buffer(uint32_t size) { return BufferPtr(byte_buffer_create(size), byte_buffer_destroy); }

// Yields 1, 8, 15 and so on, modulo 256. As 7 is odd, 256 consecutive bytes all differ, so data
// shifted by a few places shows up in a comparison.
std::vector<uint8_t> counting_bytes(size_t n) {
  std::vector<uint8_t> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 1);
  return bytes;
}

// A request for 8960 bytes gives a store of 17920, and a put of 20000 is cut to that figure
// instead of being refused.
TEST(ByteBuffer, CreateDoublesTheStoreAndPutTakesWhatFits) {
  BufferPtr b = make_buffer(8960);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->capacity, 2u * 8960);
  EXPECT_EQ(b->bit_pos, 0u);
  EXPECT_EQ(b->bit_end, 0u);
  for (uint32_t i = 0; i < b->capacity; ++i) ASSERT_EQ(b->data[i], 0) << i;
  std::vector<uint8_t> input = counting_bytes(20000);
  EXPECT_EQ(byte_buffer_put(b.get(), input.data(), 20000), 2u * 8960);
  EXPECT_EQ(byte_buffer_bytes_left(b.get()), 2u * 8960);
  EXPECT_EQ(byte_buffer_put(b.get(), input.data(), 1), 0u);  // full, nothing consumed
}

// The count returned proves that the read bytes were reclaimed. Of 1024 bytes, 100 are filled and
// 10 of those read; the room behind is 924, but moving the 90 unread bytes to the front makes it
// 934.
TEST(ByteBuffer, PutCompactsWhenTheRoomBehindIsShort) {
  BufferPtr b = make_buffer(512);
  std::vector<uint8_t> first = counting_bytes(100);
  ASSERT_EQ(byte_buffer_put(b.get(), first.data(), 100), 100u);
  uint8_t ten[10];
  ASSERT_EQ(byte_buffer_read(b.get(), ten, 10), 10);
  std::vector<uint8_t> second(1000, 0xEE);
  EXPECT_EQ(byte_buffer_put(b.get(), second.data(), 1000), 934u);
  EXPECT_EQ(b->bit_pos, 0u);
  EXPECT_EQ(b->bit_end, 1024u * 8);
  // The unread run, first[10] to first[99], now occupies bytes 0 to 89, with the new data directly
  // behind it.
  EXPECT_EQ(b->data[0], first[10]);
  EXPECT_EQ(b->data[89], first[99]);
  EXPECT_EQ(b->data[90], 0xEE);
}

// The store holds 32 bytes and 8 are used, so another 8 fit without moving anything. The position
// stays at byte 3, bit 24, and the end advances to 16 bytes, bit 128.
TEST(ByteBuffer, PutWithRoomDoesNotMoveUnreadData) {
  BufferPtr b = make_buffer(16);
  std::vector<uint8_t> bytes = counting_bytes(8);
  byte_buffer_put(b.get(), bytes.data(), 8);
  byte_buffer_skip(b.get(), 3);
  EXPECT_EQ(byte_buffer_put(b.get(), bytes.data(), 8), 8u);
  EXPECT_EQ(b->bit_pos, 24u);
  EXPECT_EQ(b->bit_end, 128u);
}

// Each call must tolerate a null buffer and report it through its own failure value. Skips answer
// with the range error, while fill, peek and read answer with the short one.
TEST(ByteBuffer, NullBuffers) {
  uint8_t byte = 0;
  EXPECT_EQ(byte_buffer_put(nullptr, &byte, 1), 0u);
  // The reader is null as well, so the buffer has to be checked before the source is called. A
  // request for zero bytes fails too.
  EXPECT_EQ(byte_buffer_fill(nullptr, nullptr, nullptr, 1), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_fill(nullptr, nullptr, nullptr, 0), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_read_pointer(nullptr), nullptr);
  EXPECT_EQ(byte_buffer_bytes_left(nullptr), 0u);
  EXPECT_EQ(byte_buffer_peek(nullptr, &byte, 1), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_read(nullptr, &byte, 1), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_skip(nullptr, 1), BYTE_BUFFER_ERR_RANGE);
  EXPECT_EQ(byte_buffer_skip_bits(nullptr, 1), BYTE_BUFFER_ERR_RANGE);
  EXPECT_EQ(byte_buffer_read_u32be(nullptr), 0u);
  // These four return nothing to compare; getting past them without a crash is the test.
  byte_buffer_destroy(nullptr);
  byte_buffer_init(nullptr, &byte, 1);
  byte_buffer_reset(nullptr);
  byte_buffer_compact(nullptr, true);
}

// One row of the byte skip test: the position is set, one skip is made, then both the result and
// the new position are compared.
struct SkipCase {
  const char* name;
  uint32_t start_byte;  // read position before the skip, 10 bytes stored
  int32_t bytes;
  int32_t result;
  uint32_t bit_pos_after;
};

// Landing on the end already reports an error, although the position does move there: from byte 4,
// a skip of 6 gives bit 80 and the range error. Backward skips stop at 0.
TEST(ByteBuffer, SkipTable) {
  const SkipCase cases[] = {
      {"inside", 2, 3, 0, 40},
      {"to the last byte", 0, 9, 0, 72},
      {"exactly to the end", 4, 6, BYTE_BUFFER_ERR_RANGE, 80},
      {"past the end keeps moving", 4, 7, BYTE_BUFFER_ERR_RANGE, 88},
      {"back to the start", 4, -4, 0, 0},
      {"back beyond the start", 4, -5, BYTE_BUFFER_ERR_RANGE, 0},
      {"largest backwards count", 4, INT32_MIN, BYTE_BUFFER_ERR_RANGE, 0},
      // 8 x INT32_MAX bits would wrap a 32-bit position back inside the data.
      {"largest forwards count", 4, INT32_MAX, BYTE_BUFFER_ERR_RANGE, UINT32_MAX},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t store[10] = {};
    byte_buffer b;
    byte_buffer_init(&b, store, sizeof store);
    // Set directly, so that a row does not depend on an earlier skip having worked.
    b.bit_pos = c.start_byte * 8;
    EXPECT_EQ(byte_buffer_skip(&b, c.bytes), c.result);
    EXPECT_EQ(b.bit_pos, c.bit_pos_after);
  }
}

// Same layout as the byte skip rows, but start and distance are both in bits.
struct SkipBitsCase {
  const char* name;
  uint32_t start_bit;  // 10 bytes stored
  int32_t bits;
  int32_t result;
  uint32_t bit_pos_after;
};

// Bit skips differ from byte skips at the end of the data. Reaching it exactly succeeds, 3 + 77 =
// 80, and going further stops at bit 80 instead of moving on.
TEST(ByteBuffer, SkipBitsTable) {
  const SkipBitsCase cases[] = {
      {"inside", 3, 10, 0, 13},
      {"exactly the unread bits", 3, 77, 0, 80},
      {"one past the end stops at the end", 3, 78, BYTE_BUFFER_ERR_RANGE, 80},
      {"largest forwards count", 3, INT32_MAX, BYTE_BUFFER_ERR_RANGE, 80},
      {"back to the start", 3, -3, 0, 0},
      {"back beyond the start", 3, -4, BYTE_BUFFER_ERR_RANGE, 0},
      {"largest backwards count", 3, INT32_MIN, BYTE_BUFFER_ERR_RANGE, 0},
  };
  for (const SkipBitsCase& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t store[10] = {};
    byte_buffer b;
    byte_buffer_init(&b, store, sizeof store);
    b.bit_pos = c.start_bit;
    EXPECT_EQ(byte_buffer_skip_bits(&b, c.bits), c.result);
    EXPECT_EQ(b.bit_pos, c.bit_pos_after);
  }
}

// A request is served whole or not at all: a short one copies nothing and leaves the position
// alone. Peek and read differ only in that read advances.
TEST(ByteBuffer, PeekAndReadNeedWholeBytes) {
  uint8_t store[4] = {1, 2, 3, 4};
  byte_buffer b;
  byte_buffer_init(&b, store, 4);
  uint8_t out[4] = {9, 9, 9, 9};
  b.bit_pos = 8;  // 3 unread
  EXPECT_EQ(byte_buffer_peek(&b, out, 4), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(out[0], 9);  // nothing copied
  EXPECT_EQ(byte_buffer_read(&b, out, 4), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(b.bit_pos, 8u);
  EXPECT_EQ(byte_buffer_peek(&b, out, 3), 3);
  EXPECT_EQ(b.bit_pos, 8u);
  b.bit_pos = 9;  // a bit offset leaves two whole bytes, taken from the byte that holds it
  // From bit 9, 23 bits remain, which is two whole bytes. The copy starts at byte 1 and ignores
  // the bit offset, yet the position keeps it: 9 + 16 = 25.
  EXPECT_EQ(byte_buffer_read(&b, out, 3), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_read(&b, out, 2), 2);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 3);
  EXPECT_EQ(b.bit_pos, 25u);

  byte_buffer_reset(&b);
  // Asking for nothing succeeds even on an empty buffer; one byte does not.
  EXPECT_EQ(byte_buffer_peek(&b, out, 0), 0);
  EXPECT_EQ(byte_buffer_read(&b, out, 0), 0);
  EXPECT_EQ(byte_buffer_peek(&b, out, 1), BYTE_BUFFER_ERR_SHORT);
}

// The first and last bytes have their top bit set, so a wrong byte order or an unwanted sign
// extension changes the result.
TEST(ByteBuffer, TypedReadersByteOrder) {
  uint8_t store[8] = {0x81, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x88};
  byte_buffer b;
  // Rewinds to the start and returns the buffer, so each check below can call it in place and
  // begin at bit 0.
  auto fresh = [&] { byte_buffer_init(&b, store, 8); return &b; };
  EXPECT_EQ(byte_buffer_read_u8(fresh()), 0x81);
  EXPECT_EQ(byte_buffer_read_s16le(fresh()), 0x0281);
  EXPECT_EQ(byte_buffer_read_u32le(fresh()), 0x04030281u);
  EXPECT_EQ(byte_buffer_read_u64le(fresh()), 0x8807060504030281ull);
  EXPECT_EQ(byte_buffer_read_u16be(fresh()), 0x8102);
  EXPECT_EQ(byte_buffer_read_u32be(fresh()), 0x81020304u);
  EXPECT_EQ(byte_buffer_read_u64be(fresh()), 0x8102030405060788ull);

  fresh()->bit_pos = 6 * 8;
  // Bytes 0x07 0x88 read little-endian give 0x8807, which as a signed 16-bit value is -30713.
  EXPECT_EQ(byte_buffer_read_s16le(&b), int16_t(0x8807 - 0x10000));  // sign-extended
  fresh()->bit_pos = 6 * 8;
  EXPECT_EQ(byte_buffer_read_u16be(&b), 0x0788);  // zero-extended
  EXPECT_EQ(b.bit_pos, 64u);

  struct Short { const char* name; uint32_t unread; uint64_t (*read)(byte_buffer*); };
  // Each reader is left one byte less than it needs. It must return 0 and not move, unlike the bit
  // readers, which advance past the end.
  const Short shorts[] = {
      {"u8", 0, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u8(x); }},
      {"s16le", 1, [](byte_buffer* x) -> uint64_t { return uint16_t(byte_buffer_read_s16le(x)); }},
      {"u16be", 1, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u16be(x); }},
      {"u32le", 3, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u32le(x); }},
      {"u32be", 3, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u32be(x); }},
      {"u64le", 7, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u64le(x); }},
      {"u64be", 7, [](byte_buffer* x) -> uint64_t { return byte_buffer_read_u64be(x); }},
  };
  for (const Short& s : shorts) {
    SCOPED_TRACE(s.name);
    // Three unread bytes, for example, put the position at byte 5, bit 40.
    fresh()->bit_pos = (8 - s.unread) * 8;
    EXPECT_EQ(s.read(&b), 0u);
    EXPECT_EQ(b.bit_pos, (8 - s.unread) * 8);
  }
}

// 0xA5 is 10100101 in binary: the first three bits, 101, make 5, and the remaining 00101 make 5
// again.
TEST(ByteBuffer, BitsMostSignificantFirst) {
  uint8_t store[1] = {0xA5};
  byte_buffer b;
  byte_buffer_init(&b, store, 1);
  EXPECT_EQ(byte_buffer_read_bits(&b, 3), 5u);
  EXPECT_EQ(byte_buffer_read_bits(&b, 5), 5u);
  EXPECT_EQ(byte_buffer_bits_left(&b), 0);
  // Past the end: 0, and the position stays moved.
  EXPECT_EQ(byte_buffer_read_bit(&b), 0u);
  // The bit count is signed and shows the overshoot, while the byte count stops at 0.
  EXPECT_EQ(byte_buffer_bits_left(&b), -1);
  EXPECT_EQ(byte_buffer_bytes_left(&b), 0u);
}

// Half-byte starts keep the expected values legible in hex. From bit 4, 32 bits are the digits 2
// to 9, and 64 bits run on into the ninth byte, ending at bit 68.
TEST(ByteBuffer, WideBitReadsJoinPieces) {
  uint8_t store[9] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x11};
  byte_buffer b;
  byte_buffer_init(&b, store, 9);
  b.bit_pos = 4;
  EXPECT_EQ(byte_buffer_read_bits32(&b, 32), 0x23456789u);
  EXPECT_EQ(b.bit_pos, 36u);
  b.bit_pos = 4;
  EXPECT_EQ(byte_buffer_read_bits64(&b, 64), 0x23456789ABCDEF01ull);
  EXPECT_EQ(b.bit_pos, 68u);
  b.bit_pos = 0;
  // Thirty-six bits are nine hex digits, 1 to 9.
  EXPECT_EQ(byte_buffer_read_bits64(&b, 36), 0x123456789ull);
  EXPECT_EQ(byte_buffer_read_bits32(&b, 33), 0u);  // too wide: nothing moves
  EXPECT_EQ(byte_buffer_read_bits64(&b, 65), 0u);
  EXPECT_EQ(b.bit_pos, 36u);
  // A wide read that straddles the end keeps the pieces that fit.
  b.bit_pos = 9 * 8 - 30;
  // The read is made of 8 bits and then 24. From bit 42 the first piece is 11110011, or 0xF3; 22
  // bits remain for the second, so it counts as 0 but still takes up its 24 places.
  EXPECT_EQ(byte_buffer_read_bits32(&b, 32), 0xF3u << 24);
}

// The store is exactly as large as the data, on the heap, so that AddressSanitizer sees any
// look-ahead beyond it; the bytes past the data must read as 0.
TEST(ByteBuffer, BitReadsNearTheEndStayInsideTheStore) {
  for (uint32_t size = 1; size <= 4; ++size) {
    auto store = std::make_unique<uint8_t[]>(size);
    for (uint32_t i = 0; i < size; ++i) store[i] = 0xFF;
    byte_buffer b;
    byte_buffer_init(&b, store.get(), size);
    for (uint32_t start = 0; start < size * 8; ++start) {
      // With a bit offset of up to 7, 25 bits still fit in one 32-bit word. The second condition
      // keeps the read inside the data.
      for (uint32_t n = 1; n <= 25 && start + n <= size * 8; ++n) {
        b.bit_pos = start;
        // With every stored bit set, n bits must read as n ones; 3 bits give 7. A zero mixed in
        // from beyond the data would show.
        ASSERT_EQ(byte_buffer_read_bits(&b, n), (1u << n) - 1) << size << " " << start << " " << n;
      }
    }
    b.bit_pos = size * 8 - 1;
    byte_buffer_compact(&b, true);
    EXPECT_EQ(b.data[0], 0x80);  // the last data bit on top, nothing from beyond the store
    EXPECT_EQ(b.bit_end, 1u);
  }
}

// Without realignment whole bytes are dropped and the offset within a byte stays; with it the next
// unread bit becomes bit 0. From bit 19 of 32 the first leaves position 3 and end 16, the second 0
// and 13.
TEST(ByteBuffer, CompactTable) {
  struct Case { const char* name; uint32_t bit_pos; bool realign; uint32_t pos_after, end_after;
                std::vector<uint8_t> front; };
  // In the shifted row, 0x5678 moved left by 3 leaves 0xB3C0, whose last three bits lie behind the
  // end.
  const Case cases[] = {
      {"byte boundary", 16, false, 0, 16, {0x56, 0x78}},
      {"keeps the bit offset", 19, false, 3, 16, {0x56, 0x78}},
      {"realign on a byte boundary", 16, true, 0, 16, {0x56, 0x78}},
      {"realign shifts the next bit to the top", 19, true, 0, 13, {0xB3, 0xC0}},
      {"empty", 32, true, 0, 0, {}},
      {"beyond the end", 40, false, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t store[4] = {0x12, 0x34, 0x56, 0x78};
    byte_buffer b;
    byte_buffer_init(&b, store, 4);
    b.bit_pos = c.bit_pos;
    byte_buffer_compact(&b, c.realign);
    EXPECT_EQ(b.bit_pos, c.pos_after);
    EXPECT_EQ(b.bit_end, c.end_after);
    // Rows with an empty front check the positions alone.
    for (size_t i = 0; i < c.front.size(); ++i) EXPECT_EQ(store[i], c.front[i]) << i;
  }
}

// A realigning compaction leaves the data ending inside a byte; appended bytes must follow its
// last bit, neither overwriting it nor running past the store.
TEST(ByteBuffer, PutAfterRealignContinuesTheBitStream) {
  BufferPtr b = make_buffer(2);  // capacity 4
  const uint8_t first[2] = {0x12, 0x34};
  byte_buffer_put(b.get(), first, 2);
  b->bit_pos = 3;
  byte_buffer_compact(b.get(), true);
  ASSERT_EQ(b->bit_end, 13u);
  const uint8_t more[3] = {0xFF, 0x81, 0x55};
  EXPECT_EQ(byte_buffer_put(b.get(), more, 3), 2u);  // 13 + 16 bits fit in 32, 13 + 24 do not
  // Two whole bytes were taken: 13 + 16 = 29.
  EXPECT_EQ(b->bit_end, 29u);
  // The three bits dropped from 0x1234 were zeros, so the remaining 13 still read as 0x1234. The
  // appended bytes follow from bit 13 and must come out whole across byte boundaries.
  EXPECT_EQ(byte_buffer_read_bits(b.get(), 13), 0x1234u);
  EXPECT_EQ(byte_buffer_read_bits(b.get(), 16), 0xFF81u);
}

// Stands in for a file. It hands out its bytes in order and logs the size of each request, so a
// test can see how often and for how much it was asked.
struct ScriptedSource {
  std::vector<uint8_t> bytes;
  size_t next = 0;
  int32_t overclaim = 0;  // a faulty source reports more than it wrote
  std::vector<uint32_t> asked;
};

// Copies no more than was asked or is left, so even an overclaiming source writes within its
// destination.
int32_t scripted_read(void* context, void* destination, uint32_t count) {
  auto& s = *static_cast<ScriptedSource*>(context);
  s.asked.push_back(count);
  uint32_t n = static_cast<uint32_t>(std::min<size_t>(count, s.bytes.size() - s.next));
  std::copy_n(s.bytes.begin() + static_cast<ptrdiff_t>(s.next), n, static_cast<uint8_t*>(destination));
  s.next += n;
  return static_cast<int32_t>(n) + s.overclaim;
}

// The log of requests is the main evidence. Nine bytes are refused without asking, though the
// store holds 16; six are fetched; a repeat finds them present. After a skip of 4, two remain, so
// a fill to 8 asks for 6.
TEST(ByteBuffer, FillAsksForExactlyTheMissingBytes) {
  BufferPtr b = make_buffer(8);  // capacity 16
  ScriptedSource source;
  source.bytes = counting_bytes(40);
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 9), BYTE_BUFFER_ERR_SHORT);
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 6), 0);
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 6), 0);  // already there
  byte_buffer_skip(b.get(), 4);
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 8), 0);
  EXPECT_EQ(source.asked, (std::vector<uint32_t>{6, 6}));
  EXPECT_EQ(byte_buffer_read_u8(b.get()), source.bytes[4]);

  // Compaction happens when the room behind is short of n.
  byte_buffer_skip(b.get(), 6);  // 1 unread at byte 11, 4 free behind
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 5), 0);
  EXPECT_EQ(b->bit_pos, 0u);
  // One old byte and four new ones make 40 bits.
  EXPECT_EQ(b->bit_end, 40u);

  source.next = source.bytes.size() - 2;
  byte_buffer_reset(b.get());
  // The source has two bytes left for a request of four. The fill reports the underrun but keeps
  // what arrived.
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 4), BYTE_BUFFER_ERR_UNDERRUN);
  EXPECT_EQ(byte_buffer_bytes_left(b.get()), 2u);
}

// The source claims 103 bytes for a request of 3. Taking that at its word would put the end beyond
// the 16-byte store, so the count must be held to the request.
TEST(ByteBuffer, FillTrustsASourceOnlyUpToItsRequest) {
  BufferPtr b = make_buffer(8);
  ScriptedSource source;
  source.bytes = counting_bytes(40);
  source.overclaim = 100;
  EXPECT_EQ(byte_buffer_fill(b.get(), scripted_read, &source, 3), 0);
  EXPECT_EQ(byte_buffer_bytes_left(b.get()), 3u);
}

}  // namespace
