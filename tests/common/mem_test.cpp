// The memory helpers: overlapping copies in the direction each one allows, and the null and
// zero-count rules of the allocation helpers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <numeric>

#include "common/mem.h"

namespace {

// Runs the memory helpers on small arrays in which byte i holds i + 1, so each value shows where
// it came from and an untouched byte is easy to tell from a moved one. The tests check the bytes
// just past a range as well as those inside it, since the helpers take bare pointers and counts.
std::array<uint8_t, 23> counting() {
  std::array<uint8_t, 23> bytes;
  std::iota(bytes.begin(), bytes.end(), uint8_t{1});
  return bytes;
}

TEST(Mem, CopiesThatOverlapInTheirAllowedDirection) {
  auto bytes = counting();
  mem_copy(bytes.data(), bytes.data() + 3, 19);  // down by 3, not a multiple of 4 long
  for (int i = 0; i < 19; ++i) EXPECT_EQ(bytes[i], i + 4) << i;
  EXPECT_EQ(bytes[19], 20);

  auto words = counting();
  mem_copy_dwords(words.data(), words.data() + 4, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(words[i], i + 5) << i;

  auto up = counting();
  // Moving up by one dword must start with the last one; going forwards would overwrite bytes 4 to
  // 7 before they were read.
  mem_copy_dwords_backward(up.data() + 4, up.data(), 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(up[i + 4], i + 1) << i;
}

TEST(Mem, FillZeroSwapReverse) {
  auto a = counting();
  mem_fill(a.data() + 1, 0xAB, 3);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[3], 0xAB);
  EXPECT_EQ(a[4], 5);
  // The count is in dwords: two of them clear bytes 4 to 11, so byte 12 keeps its 13.
  mem_zero_dwords(a.data() + 4, 2);
  EXPECT_EQ(a[11], 0);
  EXPECT_EQ(a[12], 13);

  auto x = counting(), y = counting();
  std::reverse(y.begin(), y.end());
  mem_swap(x.data(), y.data(), 23);
  EXPECT_EQ(x[0], 23);
  EXPECT_EQ(y[0], 1);

  auto r = counting();
  mem_reverse(r.data(), 5);
  EXPECT_EQ((std::array<uint8_t, 6>{r[0], r[1], r[2], r[3], r[4], r[5]}),
            (std::array<uint8_t, 6>{5, 4, 3, 2, 1, 6}));
  mem_reverse(r.data(), 1);
  mem_reverse(nullptr, 5);
  EXPECT_EQ(r[0], 5);
}

TEST(Mem, AllocationRules) {
  EXPECT_EQ(mem_alloc(0), nullptr);
  EXPECT_EQ(mem_calloc(0, 4), nullptr);
  EXPECT_EQ(mem_calloc(4, 0), nullptr);
  auto* zeroed = static_cast<uint8_t*>(mem_calloc(3, 5));
  ASSERT_NE(zeroed, nullptr);
  for (int i = 0; i < 15; ++i) EXPECT_EQ(zeroed[i], 0);
  zeroed[14] = 7;
  // The old pointer must not be used after this; only grown is freed.
  auto* grown = static_cast<uint8_t*>(mem_realloc(zeroed, 100));
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(grown[14], 7);
  mem_free(grown);
  mem_free(nullptr);
}

}  // namespace
