#include "common/md5.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// Per-round shift amounts and the constants floor(abs(sin(i + 1)) * 2^32).
constexpr uint32_t kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                                 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                                 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                                 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

uint32_t load_le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void store_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void md5_transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = load_le32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) % 16;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) % 16;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) % 16;
    }
    uint32_t rotated = std::rotl(a + f + kSine[i] + words[g], static_cast<int>(kShift[i]));
    a = d;
    d = c;
    c = b;
    b = b + rotated;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

const uint8_t* md5_transform_blocks(uint32_t state[4], const uint8_t* blocks, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i, blocks += 64) md5_transform(state, blocks);
  return blocks;
}

void md5_init(md5_context* context) {
  context->state[0] = 0x67452301;
  context->state[1] = 0xefcdab89;
  context->state[2] = 0x98badcfe;
  context->state[3] = 0x10325476;
  context->length = 0;
}

namespace {

void update_bytes(md5_context* context, const uint8_t* data, uint64_t bytes) {
  uint32_t held = static_cast<uint32_t>(context->length % 64);
  context->length += bytes;
  if (held != 0) {
    uint32_t wanted = 64 - held;
    if (bytes < wanted) {
      std::memcpy(context->block + held, data, static_cast<size_t>(bytes));
      return;
    }
    std::memcpy(context->block + held, data, wanted);
    md5_transform(context->state, context->block);
    data += wanted;
    bytes -= wanted;
  }
  data = md5_transform_blocks(context->state, data, bytes / 64);
  if (bytes % 64 != 0) std::memcpy(context->block, data, static_cast<size_t>(bytes % 64));
}

}  // namespace

void md5_update(md5_context* context, const void* data, uint32_t bytes) {
  if (bytes != 0) update_bytes(context, static_cast<const uint8_t*>(data), bytes);
}

void md5_update_samples(md5_context* context, const int16_t* samples, uint32_t channels, uint32_t frames) {
  static_assert(std::endian::native == std::endian::little, "samples are hashed as they lie in memory");
  uint64_t bytes = uint64_t{channels} * frames * 2;
  if (bytes != 0) update_bytes(context, reinterpret_cast<const uint8_t*>(samples), bytes);
}

void md5_final(uint8_t digest[16], md5_context* context) {
  uint8_t length_bytes[8];
  uint64_t bits = context->length * 8;  // modulo 2^64
  for (int i = 0; i < 8; ++i) length_bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  static const uint8_t padding[64] = {0x80};
  uint32_t held = static_cast<uint32_t>(context->length % 64);
  uint32_t pad = held < 56 ? 56 - held : 120 - held;
  update_bytes(context, padding, pad);
  update_bytes(context, length_bytes, 8);
  for (int i = 0; i < 4; ++i) store_le32(digest + 4 * i, context->state[i]);
}

void md5_print_hex(const uint8_t digest[16]) {
  for (int i = 0; i < 16; ++i) std::fprintf(stderr, "%02x", digest[i]);
}
