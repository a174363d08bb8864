// Extended values held as double pairs come back bit for bit, across the magnitudes the
// decoder's tables and transforms produce and well beyond them, including values whose low part
// is a full 11 bits and values right at a double rounding boundary.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "exact_pair.h"

namespace {

bool same_bits(extended a, extended b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(ExactPair, EveryValueComesBackBitForBit) {
  std::mt19937_64 rng(7);
  for (int exponent = -960; exponent <= 1000; exponent += 7) {
    for (int k = 0; k < 40; ++k) {
      // A random 64-bit mantissa with the top bit set, so every low bit is significant.
      const uint64_t mantissa = rng() | (uint64_t{1} << 63);
      extended value = std::ldexp(static_cast<extended>(mantissa), exponent - 63);
      if (k & 1) value = -value;
      exact_pair pair;
      pair = value;
      ASSERT_TRUE(same_bits(extended(pair), value)) << "exponent " << exponent << " value " << value;
    }
  }
  // Halfway cases between two doubles, and the small integers and zeros.
  const extended specials[] = {0.0L, -0.0L, 1.0L, -3.0L, 1.0L + std::ldexp(1.0L, -53), 1.0L + std::ldexp(3.0L, -54),
                               std::ldexp(1.0L, -63) + 1.0L, 0.70710678118654752440L, 65536.0L * 32767.0L};
  for (const extended value : specials) {
    exact_pair pair;
    pair = value;
    EXPECT_TRUE(same_bits(extended(pair), value)) << value;
  }
}

TEST(ExactPair, AccumulatesInExtendedPrecision) {
  exact_pair pair;
  pair = 1.0L;
  pair += std::ldexp(1.0L, -62);  // far below a double's precision, inside an extended one
  EXPECT_TRUE(same_bits(extended(pair), 1.0L + std::ldexp(1.0L, -62)));
}

}  // namespace
