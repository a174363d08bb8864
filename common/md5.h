// MD5 message digest (RFC 1321): incremental updates, and a form that takes interleaved
// 16-bit samples as they lie in memory.
#ifndef ZINTARO_COMMON_MD5_H
#define ZINTARO_COMMON_MD5_H

#include <cstdint>

struct md5_context {
  uint32_t state[4];   // A, B, C, D
  uint64_t length;     // message bytes taken so far
  uint8_t block[64];   // start of the incomplete block: length % 64 bytes
};

void md5_init(md5_context* context);
void md5_update(md5_context* context, const void* data, uint32_t bytes);
// channels x frames little-endian 16-bit samples, interleaved.
void md5_update_samples(md5_context* context, const int16_t* samples, uint32_t channels, uint32_t frames);
// Pads, appends the bit length and writes A, B, C, D least significant byte first. The context
// must be initialised again before further use.
void md5_final(uint8_t digest[16], md5_context* context);

// The compression of one 64-byte block, and of `count` consecutive blocks (returns the
// position after them).
void md5_transform(uint32_t state[4], const uint8_t block[64]);
const uint8_t* md5_transform_blocks(uint32_t state[4], const uint8_t* blocks, uint64_t count);

// 32 lower-case hexadecimal digits to standard error, no newline.
void md5_print_hex(const uint8_t digest[16]);

#endif
