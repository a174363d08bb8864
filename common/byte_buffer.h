// Input buffer with byte and bit readers. Data is appended at the end and read from a position
// counted in bits; the consumed front is discarded only when an append needs room.
#ifndef ZINTARO_COMMON_BYTE_BUFFER_H
#define ZINTARO_COMMON_BYTE_BUFFER_H

#include <cstdint>

struct byte_buffer {
  uint32_t bit_pos;   // read position in bits from the first byte of the store
  uint32_t bit_end;   // end of the stored data in bits
  uint8_t* data;      // the store
  uint32_t capacity;  // size of the store in bytes
};

// Result codes of the operations that report errors. They stay inside a deliverable.
inline constexpr int32_t BYTE_BUFFER_ERR_SHORT = -101;     // null buffer, or too few bytes stored
inline constexpr int32_t BYTE_BUFFER_ERR_UNDERRUN = -102;  // fill still short of what was asked
inline constexpr int32_t BYTE_BUFFER_ERR_RANGE = -111;     // skip left the stored data

// Largest store the bit positions can address: bit_end must fit 32 bits.
inline constexpr uint32_t BYTE_BUFFER_MAX_BYTES = UINT32_MAX / 8;

// Supplies bytes to byte_buffer_fill; returns how many it delivered (negative counts as none).
using byte_source_read = int32_t (*)(void* context, void* destination, uint32_t count);

// Set-up and storage.
byte_buffer* byte_buffer_create(uint32_t size);  // owned, zeroed store of 2 x size bytes
void byte_buffer_destroy(byte_buffer* buffer);
void byte_buffer_init(byte_buffer* buffer, uint8_t* store, uint32_t size);  // caller's store, full
void byte_buffer_reset(byte_buffer* buffer);
void byte_buffer_compact(byte_buffer* buffer, bool realign);
uint32_t byte_buffer_put(byte_buffer* buffer, const void* source, uint32_t n);
int32_t byte_buffer_fill(byte_buffer* buffer, byte_source_read read, void* context, uint32_t n);

// Byte-level reading. A position at or beyond bit_end counts as empty.
uint8_t* byte_buffer_read_pointer(byte_buffer* buffer);
uint32_t byte_buffer_bytes_left(const byte_buffer* buffer);
int32_t byte_buffer_peek(const byte_buffer* buffer, void* destination, uint32_t n);
int32_t byte_buffer_read(byte_buffer* buffer, void* destination, uint32_t n);
int32_t byte_buffer_skip(byte_buffer* buffer, int32_t n);

// Typed readers: 0 without moving when fewer than their width in whole bytes is unread.
uint8_t byte_buffer_read_u8(byte_buffer* buffer);
int16_t byte_buffer_read_s16le(byte_buffer* buffer);
uint32_t byte_buffer_read_u32le(byte_buffer* buffer);
uint64_t byte_buffer_read_u64le(byte_buffer* buffer);
uint16_t byte_buffer_read_u16be(byte_buffer* buffer);
uint32_t byte_buffer_read_u32be(byte_buffer* buffer);
uint64_t byte_buffer_read_u64be(byte_buffer* buffer);

// Bit-level reading, most significant bit first. A read that would end beyond bit_end returns 0
// and still moves the position. These require a valid buffer.
uint32_t byte_buffer_read_bit(byte_buffer* buffer);
uint32_t byte_buffer_read_bits(byte_buffer* buffer, uint32_t n);    // n from 1 to 25
uint32_t byte_buffer_read_bits32(byte_buffer* buffer, uint32_t n);  // n from 1 to 32
uint64_t byte_buffer_read_bits64(byte_buffer* buffer, uint32_t n);  // n from 1 to 64
int32_t byte_buffer_skip_bits(byte_buffer* buffer, int32_t n);
int32_t byte_buffer_bits_left(const byte_buffer* buffer);

#endif
