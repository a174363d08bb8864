/*
 * Computes MD5 digests incrementally. md5_init sets the starting state, any number of updates feed
 * bytes, and md5_final pads the message and writes the digest. Both update functions end in
 * update_bytes, which hashes complete blocks at once and parks the remainder in the context's
 * block; length modulo 64 is the only record of how much is parked. md5_final runs its padding and
 * length bytes through the same path, so it changes the context.
 */
#include "common/md5.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

// The four round functions and one step: a = b + rotl(a + f(b, c, d) + word + constant, shift).
// The steps are spelled out below so that no round index or word schedule is computed at run time.
inline uint32_t round_f(uint32_t b, uint32_t c, uint32_t d) { return d ^ (b & (c ^ d)); }  // (b & c) | (~b & d)
inline uint32_t round_g(uint32_t b, uint32_t c, uint32_t d) { return c ^ (d & (b ^ c)); }  // (b & d) | (c & ~d)
inline uint32_t round_h(uint32_t b, uint32_t c, uint32_t d) { return b ^ c ^ d; }
inline uint32_t round_i(uint32_t b, uint32_t c, uint32_t d) { return c ^ (b | ~d); }

// Only a changes; the callers permute the four registers in the arguments, so over four steps each
// one is updated once from the other three. Unsigned sums wrap modulo 2^32, as the algorithm
// requires.
template <uint32_t (*Round)(uint32_t, uint32_t, uint32_t), int Shift>
inline void step(uint32_t& a, uint32_t b, uint32_t c, uint32_t d, uint32_t word, uint32_t constant) {
  a = b + std::rotl(a + Round(b, c, d) + word + constant, Shift);
}

// Assembling bytes by shifts needs no alignment and does not depend on the host's byte order: 01
// 02 03 04 loads as 0x04030201.
uint32_t load_le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void store_le32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

void md5_transform(uint32_t state[4], const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = load_le32(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  // The constants are floor(abs(sin(i + 1)) * 2^32) for step i.
  // Round 1.
  step<round_f, 7>(a, b, c, d, x[0], 0xd76aa478);
  step<round_f, 12>(d, a, b, c, x[1], 0xe8c7b756);
  step<round_f, 17>(c, d, a, b, x[2], 0x242070db);
  step<round_f, 22>(b, c, d, a, x[3], 0xc1bdceee);
  step<round_f, 7>(a, b, c, d, x[4], 0xf57c0faf);
  step<round_f, 12>(d, a, b, c, x[5], 0x4787c62a);
  step<round_f, 17>(c, d, a, b, x[6], 0xa8304613);
  step<round_f, 22>(b, c, d, a, x[7], 0xfd469501);
  step<round_f, 7>(a, b, c, d, x[8], 0x698098d8);
  step<round_f, 12>(d, a, b, c, x[9], 0x8b44f7af);
  step<round_f, 17>(c, d, a, b, x[10], 0xffff5bb1);
  step<round_f, 22>(b, c, d, a, x[11], 0x895cd7be);
  step<round_f, 7>(a, b, c, d, x[12], 0x6b901122);
  step<round_f, 12>(d, a, b, c, x[13], 0xfd987193);
  step<round_f, 17>(c, d, a, b, x[14], 0xa679438e);
  step<round_f, 22>(b, c, d, a, x[15], 0x49b40821);
  // Round 2.
  step<round_g, 5>(a, b, c, d, x[1], 0xf61e2562);
  // The word index advances by 5 modulo 16 in this round: 1, 6, 11, 0, 5 and so on.
  step<round_g, 9>(d, a, b, c, x[6], 0xc040b340);
  step<round_g, 14>(c, d, a, b, x[11], 0x265e5a51);
  step<round_g, 20>(b, c, d, a, x[0], 0xe9b6c7aa);
  step<round_g, 5>(a, b, c, d, x[5], 0xd62f105d);
  step<round_g, 9>(d, a, b, c, x[10], 0x02441453);
  step<round_g, 14>(c, d, a, b, x[15], 0xd8a1e681);
  step<round_g, 20>(b, c, d, a, x[4], 0xe7d3fbc8);
  step<round_g, 5>(a, b, c, d, x[9], 0x21e1cde6);
  step<round_g, 9>(d, a, b, c, x[14], 0xc33707d6);
  step<round_g, 14>(c, d, a, b, x[3], 0xf4d50d87);
  step<round_g, 20>(b, c, d, a, x[8], 0x455a14ed);
  step<round_g, 5>(a, b, c, d, x[13], 0xa9e3e905);
  step<round_g, 9>(d, a, b, c, x[2], 0xfcefa3f8);
  step<round_g, 14>(c, d, a, b, x[7], 0x676f02d9);
  step<round_g, 20>(b, c, d, a, x[12], 0x8d2a4c8a);
  // Round 3.
  step<round_h, 4>(a, b, c, d, x[5], 0xfffa3942);
  // Here the word index advances by 3 modulo 16, starting at 5.
  step<round_h, 11>(d, a, b, c, x[8], 0x8771f681);
  step<round_h, 16>(c, d, a, b, x[11], 0x6d9d6122);
  step<round_h, 23>(b, c, d, a, x[14], 0xfde5380c);
  step<round_h, 4>(a, b, c, d, x[1], 0xa4beea44);
  step<round_h, 11>(d, a, b, c, x[4], 0x4bdecfa9);
  step<round_h, 16>(c, d, a, b, x[7], 0xf6bb4b60);
  step<round_h, 23>(b, c, d, a, x[10], 0xbebfbc70);
  step<round_h, 4>(a, b, c, d, x[13], 0x289b7ec6);
  step<round_h, 11>(d, a, b, c, x[0], 0xeaa127fa);
  step<round_h, 16>(c, d, a, b, x[3], 0xd4ef3085);
  step<round_h, 23>(b, c, d, a, x[6], 0x04881d05);
  step<round_h, 4>(a, b, c, d, x[9], 0xd9d4d039);
  step<round_h, 11>(d, a, b, c, x[12], 0xe6db99e5);
  step<round_h, 16>(c, d, a, b, x[15], 0x1fa27cf8);
  step<round_h, 23>(b, c, d, a, x[2], 0xc4ac5665);
  // Round 4.
  step<round_i, 6>(a, b, c, d, x[0], 0xf4292244);
  // The word index now advances by 7 modulo 16, starting at 0.
  step<round_i, 10>(d, a, b, c, x[7], 0x432aff97);
  step<round_i, 15>(c, d, a, b, x[14], 0xab9423a7);
  step<round_i, 21>(b, c, d, a, x[5], 0xfc93a039);
  step<round_i, 6>(a, b, c, d, x[12], 0x655b59c3);
  step<round_i, 10>(d, a, b, c, x[3], 0x8f0ccc92);
  step<round_i, 15>(c, d, a, b, x[10], 0xffeff47d);
  step<round_i, 21>(b, c, d, a, x[1], 0x85845dd1);
  step<round_i, 6>(a, b, c, d, x[8], 0x6fa87e4f);
  step<round_i, 10>(d, a, b, c, x[15], 0xfe2ce6e0);
  step<round_i, 15>(c, d, a, b, x[6], 0xa3014314);
  step<round_i, 21>(b, c, d, a, x[13], 0x4e0811a1);
  step<round_i, 6>(a, b, c, d, x[4], 0xf7537e82);
  step<round_i, 10>(d, a, b, c, x[11], 0xbd3af235);
  step<round_i, 15>(c, d, a, b, x[2], 0x2ad7d2bb);
  step<round_i, 21>(b, c, d, a, x[9], 0xeb86d391);
  // The incoming state is added back; without it the steps could be run backwards from the result.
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
  // A zero length marks the block as empty, so its bytes need no clearing.
  context->length = 0;
}

namespace {

void update_bytes(md5_context* context, const uint8_t* data, uint64_t bytes) {
  // Must be read before length grows, since it locates the end of the parked bytes.
  uint32_t held = static_cast<uint32_t>(context->length % 64);
  context->length += bytes;
  if (held != 0) {
    uint32_t wanted = 64 - held;
    if (bytes < wanted) {
      std::memcpy(context->block + held, data, static_cast<size_t>(bytes));
      return;
    }
    // With 60 bytes held and 10 arriving, 4 complete the block, it is hashed, and the remaining 6
    // go to its start below.
    std::memcpy(context->block + held, data, wanted);
    md5_transform(context->state, context->block);
    data += wanted;
    bytes -= wanted;
  }
  // Whole blocks are hashed straight from the caller's memory. The block buffer holds nothing
  // pending at this point, so the tail can go to its start.
  data = md5_transform_blocks(context->state, data, bytes / 64);
  if (bytes % 64 != 0) std::memcpy(context->block, data, static_cast<size_t>(bytes % 64));
}

}  // namespace

void md5_update(md5_context* context, const void* data, uint32_t bytes) {
  if (bytes != 0) update_bytes(context, static_cast<const uint8_t*>(data), bytes);
}

void md5_update_samples(md5_context* context, const int16_t* samples, uint32_t channels, uint32_t frames) {
  static_assert(std::endian::native == std::endian::little, "samples are hashed as they lie in memory");
  // Widening first keeps the product out of 32-bit arithmetic, where large channel and frame
  // counts would wrap.
  uint64_t bytes = uint64_t{channels} * frames * 2;
  if (bytes != 0) update_bytes(context, reinterpret_cast<const uint8_t*>(samples), bytes);
}

void md5_final(uint8_t digest[16], md5_context* context) {
  uint8_t length_bytes[8];
  // Taken before padding, because update_bytes counts the padding into length too.
  uint64_t bits = context->length * 8;  // modulo 2^64
  for (int i = 0; i < 8; ++i) length_bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  static const uint8_t padding[64] = {0x80};
  uint32_t held = static_cast<uint32_t>(context->length % 64);
  // Fills the block up to byte 56, always with at least the 0x80 byte: 55 held need 1, while 56
  // held need 64 and spill into another block. The padding array therefore never runs short.
  uint32_t pad = held < 56 ? 56 - held : 120 - held;
  update_bytes(context, padding, pad);
  // These 8 bytes complete the last block, so its transform runs before the state is read.
  update_bytes(context, length_bytes, 8);
  for (int i = 0; i < 4; ++i) store_le32(digest + 4 * i, context->state[i]);
}

void md5_print_hex(const uint8_t digest[16]) {
  for (int i = 0; i < 16; ++i) std::fprintf(stderr, "%02x", digest[i]);
}
