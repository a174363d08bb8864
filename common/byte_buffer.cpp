#include "common/byte_buffer.h"

#include <algorithm>

#include "common/mem.h"

namespace {

bool is_empty(const byte_buffer& b) { return b.bit_pos >= b.bit_end; }

uint32_t whole_bytes_left(const byte_buffer& b) {
  return is_empty(b) ? 0 : (b.bit_end - b.bit_pos) / 8;
}

// Byte i of the stored data, 0 beyond it: the word readers look ahead of the data and must
// never leave the store.
uint8_t stored_byte(const byte_buffer& b, uint64_t i) {
  uint64_t stored = (uint64_t{b.bit_end} + 7) / 8;
  return i < stored && i < b.capacity ? b.data[i] : 0;
}

uint32_t word_be(const byte_buffer& b, uint64_t first) {
  return uint32_t{stored_byte(b, first)} << 24 | uint32_t{stored_byte(b, first + 1)} << 16 |
         uint32_t{stored_byte(b, first + 2)} << 8 | uint32_t{stored_byte(b, first + 3)};
}

// Positions saturate instead of wrapping, however far a caller reads or skips past the end.
uint32_t advanced(uint32_t pos, uint64_t bits) {
  return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{pos} + bits, UINT32_MAX));
}

// Whole bytes that fit behind the data. Only a realigning compaction leaves bit_end inside a
// byte; the appended bits then continue right behind it.
uint32_t room_behind(const byte_buffer& b) {
  return static_cast<uint32_t>((uint64_t{b.capacity} * 8 - b.bit_end) / 8);
}

uint32_t first_free_byte(const byte_buffer& b) { return (b.bit_end + 7) / 8; }

// Takes `count` bytes that were just written at first_free_byte into the data. When bit_end
// lies inside a byte, they are shifted down so that no stored bit is overwritten and no gap
// of padding bits enters the stream.
void append_in_place(byte_buffer& b, uint32_t count) {
  uint32_t offset = b.bit_end % 8;
  if (offset != 0) {
    uint32_t last = b.bit_end / 8;
    for (uint32_t i = 0; i < count; ++i) {
      uint8_t incoming = b.data[last + i + 1];
      b.data[last + i] = static_cast<uint8_t>((b.data[last + i] & (0xFF00u >> offset)) | incoming >> offset);
      b.data[last + i + 1] = static_cast<uint8_t>(incoming << (8 - offset));
    }
  }
  b.bit_end += count * 8;
}

// The unread bytes at the read position, little-endian, as an unsigned value of `width` bytes.
// The caller has checked that they are there.
uint64_t take_le(byte_buffer& b, uint32_t width) {
  const uint8_t* p = b.data + b.bit_pos / 8;
  uint64_t value = 0;
  for (uint32_t i = width; i-- > 0;) value = value << 8 | p[i];
  b.bit_pos += width * 8;
  return value;
}

uint64_t take_be(byte_buffer& b, uint32_t width) {
  const uint8_t* p = b.data + b.bit_pos / 8;
  uint64_t value = 0;
  for (uint32_t i = 0; i < width; ++i) value = value << 8 | p[i];
  b.bit_pos += width * 8;
  return value;
}

}  // namespace

byte_buffer* byte_buffer_create(uint32_t size) {
  if (size > BYTE_BUFFER_MAX_BYTES / 2) return nullptr;
  auto* buffer = static_cast<byte_buffer*>(mem_calloc(1, sizeof(byte_buffer)));
  if (buffer == nullptr) return nullptr;
  buffer->data = static_cast<uint8_t*>(mem_calloc(2 * size, 1));
  if (buffer->data == nullptr) {
    mem_free(buffer);
    return nullptr;
  }
  buffer->capacity = 2 * size;
  return buffer;
}

void byte_buffer_destroy(byte_buffer* buffer) {
  if (buffer == nullptr) return;
  mem_free(buffer->data);
  mem_free(buffer);
}

void byte_buffer_init(byte_buffer* buffer, uint8_t* store, uint32_t size) {
  if (buffer == nullptr) return;
  size = std::min(size, BYTE_BUFFER_MAX_BYTES);  // beyond this bit_end would wrap
  buffer->bit_pos = 0;
  buffer->bit_end = size * 8;
  buffer->data = store;
  buffer->capacity = size;
}

void byte_buffer_reset(byte_buffer* buffer) {
  if (buffer == nullptr) return;
  buffer->bit_pos = 0;
  buffer->bit_end = 0;
}

void byte_buffer_compact(byte_buffer* buffer, bool realign) {
  if (buffer == nullptr) return;
  byte_buffer& b = *buffer;
  if (is_empty(b)) {
    b.bit_pos = 0;
    b.bit_end = 0;
    return;
  }
  uint32_t first = b.bit_pos / 8;
  uint32_t offset = b.bit_pos % 8;
  uint32_t count = (b.bit_end + 7) / 8 - first;
  if (!realign || offset == 0) {
    if (first != 0) mem_copy(b.data, b.data + first, count);  // at byte 0 there is nothing to move
    b.bit_pos -= first * 8;
    b.bit_end -= first * 8;
    return;
  }
  // Each output byte is the top of a 16-bit window shifted by the offset, so the next unread
  // bit becomes the top bit of byte 0. The window's second byte may lie past the data.
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t window = uint32_t{b.data[first + i]} << 8 | stored_byte(b, uint64_t{first} + i + 1);
    b.data[i] = static_cast<uint8_t>((window << offset) >> 8);
  }
  b.bit_end -= b.bit_pos;
  b.bit_pos = 0;
}

uint32_t byte_buffer_put(byte_buffer* buffer, const void* source, uint32_t n) {
  if (buffer == nullptr || n == 0) return 0;
  byte_buffer& b = *buffer;
  if (room_behind(b) < n) byte_buffer_compact(buffer, false);
  uint32_t taken = std::min(n, room_behind(b));
  mem_copy(b.data + first_free_byte(b), source, taken);
  append_in_place(b, taken);
  return taken;
}

int32_t byte_buffer_fill(byte_buffer* buffer, byte_source_read read, void* context, uint32_t n) {
  if (buffer == nullptr) return BYTE_BUFFER_ERR_SHORT;
  byte_buffer& b = *buffer;
  if (n > b.capacity / 2) return BYTE_BUFFER_ERR_SHORT;
  if (n > room_behind(b)) byte_buffer_compact(buffer, false);
  uint32_t unread = whole_bytes_left(b);
  if (unread < n && read != nullptr) {
    uint32_t wanted = std::min(n - unread, room_behind(b));
    int32_t delivered = read(context, b.data + first_free_byte(b), wanted);
    // A source that claims more than it was asked for is trusted only up to the request.
    append_in_place(b, delivered > 0 ? std::min(static_cast<uint32_t>(delivered), wanted) : 0);
    unread = whole_bytes_left(b);
  }
  return unread >= n ? 0 : BYTE_BUFFER_ERR_UNDERRUN;
}

uint8_t* byte_buffer_read_pointer(byte_buffer* buffer) {
  return buffer == nullptr ? nullptr : buffer->data + buffer->bit_pos / 8;
}

uint32_t byte_buffer_bytes_left(const byte_buffer* buffer) {
  return buffer == nullptr ? 0 : whole_bytes_left(*buffer);
}

int32_t byte_buffer_peek(const byte_buffer* buffer, void* destination, uint32_t n) {
  if (buffer == nullptr) return BYTE_BUFFER_ERR_SHORT;
  if (n == 0) return 0;
  if (whole_bytes_left(*buffer) < n) return BYTE_BUFFER_ERR_SHORT;
  mem_copy(destination, buffer->data + buffer->bit_pos / 8, n);
  return static_cast<int32_t>(n);
}

int32_t byte_buffer_read(byte_buffer* buffer, void* destination, uint32_t n) {
  int32_t result = byte_buffer_peek(buffer, destination, n);
  if (result > 0) buffer->bit_pos += n * 8;
  return result;
}

int32_t byte_buffer_skip(byte_buffer* buffer, int32_t n) {
  if (buffer == nullptr) return BYTE_BUFFER_ERR_RANGE;
  byte_buffer& b = *buffer;
  int64_t bits = int64_t{n} * 8;  // 64 bits: no count can wrap the position
  if (bits < 0 && uint64_t(-bits) > b.bit_pos) {
    b.bit_pos = 0;
    return BYTE_BUFFER_ERR_RANGE;
  }
  b.bit_pos = bits < 0 ? b.bit_pos - static_cast<uint32_t>(-bits) : advanced(b.bit_pos, bits);
  return b.bit_pos >= b.bit_end ? BYTE_BUFFER_ERR_RANGE : 0;
}

uint8_t byte_buffer_read_u8(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 1 ? 0 : static_cast<uint8_t>(take_be(*buffer, 1));
}

int16_t byte_buffer_read_s16le(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 2 ? 0 : static_cast<int16_t>(take_le(*buffer, 2));
}

uint32_t byte_buffer_read_u32le(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 4 ? 0 : static_cast<uint32_t>(take_le(*buffer, 4));
}

uint64_t byte_buffer_read_u64le(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 8 ? 0 : take_le(*buffer, 8);
}

uint16_t byte_buffer_read_u16be(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 2 ? 0 : static_cast<uint16_t>(take_be(*buffer, 2));
}

uint32_t byte_buffer_read_u32be(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 4 ? 0 : static_cast<uint32_t>(take_be(*buffer, 4));
}

uint64_t byte_buffer_read_u64be(byte_buffer* buffer) {
  return byte_buffer_bytes_left(buffer) < 8 ? 0 : take_be(*buffer, 8);
}

uint32_t byte_buffer_read_bit(byte_buffer* buffer) { return byte_buffer_read_bits(buffer, 1); }

uint32_t byte_buffer_read_bits(byte_buffer* buffer, uint32_t n) {
  byte_buffer& b = *buffer;
  if (n == 0 || n > 25) return 0;
  uint32_t old_pos = b.bit_pos;
  uint64_t new_pos = uint64_t{old_pos} + n;
  b.bit_pos = advanced(old_pos, n);
  if (new_pos > b.bit_end) return 0;
  uint32_t word = word_be(b, old_pos / 8);
  return (word << (old_pos % 8)) >> (32 - n);
}

uint32_t byte_buffer_read_bits32(byte_buffer* buffer, uint32_t n) {
  if (n > 32) return 0;
  if (n <= 24) return byte_buffer_read_bits(buffer, n);
  uint32_t high = byte_buffer_read_bits(buffer, n - 24);
  return high << 24 | byte_buffer_read_bits(buffer, 24);
}

uint64_t byte_buffer_read_bits64(byte_buffer* buffer, uint32_t n) {
  if (n > 64) return 0;
  uint64_t value = 0;
  uint32_t piece = n % 24 == 0 ? std::min(n, 24u) : n % 24;
  for (uint32_t left = n; left > 0; left -= piece, piece = 24)
    value = value << piece | byte_buffer_read_bits(buffer, piece);
  return value;
}

int32_t byte_buffer_skip_bits(byte_buffer* buffer, int32_t n) {
  if (buffer == nullptr) return BYTE_BUFFER_ERR_RANGE;
  byte_buffer& b = *buffer;
  int64_t target = int64_t{b.bit_pos} + n;
  if (target < 0) {
    b.bit_pos = 0;
    return BYTE_BUFFER_ERR_RANGE;
  }
  if (target > b.bit_end) {
    b.bit_pos = b.bit_end;
    return BYTE_BUFFER_ERR_RANGE;
  }
  b.bit_pos = static_cast<uint32_t>(target);
  return 0;
}

int32_t byte_buffer_bits_left(const byte_buffer* buffer) {
  int64_t left = int64_t{buffer->bit_end} - buffer->bit_pos;
  return static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}
