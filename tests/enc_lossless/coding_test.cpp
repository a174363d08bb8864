// Bit writer, CRCs and Rice coding against known vectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "bitio.h"
#include "crc.h"
#include "rice.h"

using namespace zintaro::lossless;

namespace {

// The written bits as a string of 0 and 1, for comparing short codes.
std::string bit_string(const uint8_t* bytes, int32_t bits) {
  std::string s;
  for (int32_t i = 0; i < bits; ++i) s += ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0 ? '1' : '0';
  return s;
}

struct writer_fixture {
  uint8_t buffer[64];
  bit_writer bw;
  writer_fixture() {
    std::memset(buffer, 0xAA, sizeof buffer);
    bitwriter_start(bw, buffer, sizeof buffer);
  }
  std::string bits(int32_t count) {
    bitwriter_align(bw);
    return bit_string(buffer, count);
  }
};

TEST(BitWriter, SingleBitAlignsToOneByte) {
  writer_fixture f;
  bitwriter_writebits(f.bw, 1, 1);
  bitwriter_align(f.bw);
  EXPECT_EQ(f.buffer[0], 0x80);
  EXPECT_EQ(bitwriter_bytes_used(f.bw), 1);
  EXPECT_EQ(f.buffer[1], 0xAA);  // nothing stored beyond the bits
}

TEST(BitWriter, BytesUsedCountsPendingBits) {
  writer_fixture f;
  for (int i = 0; i < 5; ++i) bitwriter_writebits(f.bw, 32, 0x01020304u);
  bitwriter_writebits(f.bw, 12, 0xABC);
  EXPECT_EQ(bitwriter_bytes_used(f.bw), 22);
  bitwriter_align(f.bw);
  EXPECT_EQ(bitwriter_bytes_used(f.bw), 22);
  EXPECT_EQ(f.buffer[20], 0xAB);
  EXPECT_EQ(f.buffer[21], 0xC0);
}

TEST(BitWriter, ZeroAndFullWordWrites) {
  writer_fixture f;
  bitwriter_writebits(f.bw, 0, 0);
  EXPECT_EQ(bitwriter_bytes_used(f.bw), 0);
  bitwriter_writebits(f.bw, 32, 0xDEADBEEFu);
  EXPECT_EQ(f.buffer[0], 0xDE);
  EXPECT_EQ(f.buffer[1], 0xAD);
  EXPECT_EQ(f.buffer[2], 0xBE);
  EXPECT_EQ(f.buffer[3], 0xEF);
  // A word that straddles the accumulator keeps its bit order.
  bitwriter_writebits(f.bw, 4, 0x5);
  bitwriter_writebits(f.bw, 32, 0x12345678u);
  bitwriter_align(f.bw);
  const uint8_t expected[] = {0x51, 0x23, 0x45, 0x67, 0x80};
  EXPECT_EQ(std::memcmp(f.buffer + 4, expected, sizeof expected), 0);
}

TEST(BitWriter, SignedFieldsAndRiceCodes) {
  writer_fixture f;
  bitwriter_writebits_signed(f.bw, 5, -3);
  EXPECT_EQ(f.bits(5), "11101");

  writer_fixture zero;
  bitwriter_put_rice(zero.bw, 0, 0);
  EXPECT_EQ(zero.bits(1), "1");

  writer_fixture small;
  bitwriter_put_rice(small.bw, 2, -3);
  EXPECT_EQ(small.bits(4), "0101");

  writer_fixture folded;  // 0, -1, 1, -2, 2 fold to 0..4: with k = 0, that many zeros and a 1
  for (int32_t v : {0, -1, 1, -2, 2}) bitwriter_put_rice(folded.bw, 0, v);
  EXPECT_EQ(folded.bits(15), "101001000100001");

  writer_fixture long_run;  // quotient 40: a run longer than one write
  bitwriter_put_rice(long_run.bw, 1, 40);  // u = 80, q = 40, low bit 0
  EXPECT_EQ(long_run.bits(42), std::string(40, '0') + "10");

  writer_fixture none;
  bitwriter_put_rice(none.bw, -1, 5);
  EXPECT_EQ(bitwriter_bytes_used(none.bw), 0);
}

// The residual writer codes a whole partition in one call: it must store the same bytes and leave
// the same writer state as one call per value, including codes longer than a word and a buffer
// that runs out at every possible point (a vector of exactly that size catches any store past it).
TEST(BitWriter, RiceRunMatchesSingleCodes) {
  std::vector<int32_t> values(300);
  uint32_t state = 99;
  for (size_t i = 0; i < values.size(); ++i) {
    state = state * 1103515245u + 12345u;
    const int32_t magnitude = i % 37 == 0 ? 5000 : i % 11 == 0 ? 300 : 40;
    values[i] = static_cast<int32_t>(state >> 8) % (2 * magnitude + 1) - magnitude;
  }
  for (int32_t k : {0, 1, 4, 9, 14}) {
    for (int32_t size = 0; size <= 1200; size += size < 64 ? 1 : 97) {
      for (int32_t lead_bits : {0, 13}) {
        std::vector<uint8_t> single_bytes(static_cast<size_t>(size), 0x5A), run_bytes(single_bytes);
        bit_writer single, run;
        bitwriter_start(single, single_bytes.data(), size);
        bitwriter_start(run, run_bytes.data(), size);
        bitwriter_writebits(single, lead_bits, 0x1234u & ((1u << lead_bits) - 1u));
        bitwriter_writebits(run, lead_bits, 0x1234u & ((1u << lead_bits) - 1u));
        for (int32_t v : values) bitwriter_put_rice(single, k, v);
        bitwriter_put_rice_run(run, k, values.data(), static_cast<int32_t>(values.size()));
        const std::string where = "k " + std::to_string(k) + ", size " + std::to_string(size);
        ASSERT_EQ(run.eof, single.eof) << where;
        ASSERT_EQ(run.write_pos - run.start, single.write_pos - single.start) << where;
        ASSERT_EQ(run.free_bits, single.free_bits) << where;
        const uint32_t pending_mask = single.free_bits == 32 ? 0u : 0xFFFFFFFFu >> single.free_bits;
        ASSERT_EQ(run.accumulator & pending_mask, single.accumulator & pending_mask) << where;
        const auto stored = static_cast<size_t>(single.write_pos - single.start);
        ASSERT_TRUE(std::equal(run_bytes.begin(), run_bytes.begin() + static_cast<std::ptrdiff_t>(stored),
                               single_bytes.begin()))
            << where;
      }
    }
  }
}

TEST(BitWriter, OverflowSetsEofAndStoresNothingPastTheEnd) {
  std::vector<uint8_t> buffer(1004, 0xAA);
  bit_writer bw;
  bitwriter_start(bw, buffer.data(), 1000);
  for (int i = 0; i < 250; ++i) bitwriter_writebits(bw, 32, 0x11111111u);
  bitwriter_align(bw);
  EXPECT_EQ(bw.eof, 0);
  EXPECT_EQ(bitwriter_bytes_used(bw), 1000);
  bitwriter_writebits(bw, 8, 0xFF);
  bitwriter_align(bw);
  EXPECT_EQ(bw.eof, 1);
  for (int i = 1000; i < 1004; ++i) EXPECT_EQ(buffer[static_cast<size_t>(i)], 0xAA);

  // A partial tail that does not fit: the align refuses the byte at the end.
  bitwriter_start(bw, buffer.data(), 2);
  bitwriter_writebits(bw, 20, 0xFFFFF);
  bitwriter_align(bw);
  EXPECT_EQ(bw.eof, 1);
  EXPECT_EQ(buffer[2], 0x11);

  bitwriter_start(bw, buffer.data(), -1);
  bitwriter_writebits(bw, 1, 1);
  EXPECT_EQ(bw.eof, 1);
}

TEST(Crc, KnownVectorsAndTables) {
  crc_tables_init();
  const auto* check = reinterpret_cast<const uint8_t*>("123456789");
  EXPECT_EQ(calc_crc8(check, 9), 0xF4u);
  EXPECT_EQ(calc_crc16(check, 9), 0xFEE8u);
  EXPECT_EQ(calc_crc8(check, 0), 0u);
  EXPECT_EQ(calc_crc16(check, 0), 0u);
  EXPECT_EQ(crc8_lookup[1], 0x07);
  EXPECT_EQ(crc8_lookup[2], 0x0E);
  EXPECT_EQ(crc8_lookup[3], 0x09);
  EXPECT_EQ(crc16_lookup[1], 0x8005);
  EXPECT_EQ(crc16_lookup[2], 0x800F);
  EXPECT_EQ(crc16_lookup[3], 0x000A);
}

// The frame CRC runs eight bytes at a time: it must agree with the byte-at-a-time form at every
// length and every starting alignment, and match vectors computed bit by bit.
TEST(Crc, SixteenBitCrcOverLongData) {
  crc_tables_init();
  const auto* fox = reinterpret_cast<const uint8_t*>("The quick brown fox jumps over the lazy dog");
  EXPECT_EQ(calc_crc16(fox, 43), 0x60AEu);
  std::vector<uint8_t> ramp(1024);
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
  EXPECT_EQ(calc_crc16(ramp.data(), 1024), 0x5A12u);

  std::vector<uint8_t> noise(200);
  uint32_t state = 12345;
  for (uint8_t& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(state >> 23);
  }
  for (int32_t start = 0; start < 8; ++start) {
    for (int32_t length = 0; length <= 150; ++length) {
      ASSERT_EQ(calc_crc16(noise.data() + start, length), calc_crc(crc16_lookup, 16, noise.data() + start, length))
          << "start " << start << ", length " << length;
    }
  }
}

TEST(Rice, BestParameter) {
  EXPECT_EQ(rice_best_parameter(1000, 100), 3u);
  EXPECT_EQ(rice_best_parameter(0, 10), 0u);
  EXPECT_EQ(rice_best_parameter(5, 1), 1u);  // 1 and 2 cost the same: the smaller stays
  EXPECT_EQ(rice_best_parameter(0x80000000u, 1), 14u);  // never above 14
}

// The parameter comes from the bit lengths of the sum; it must be the k that walking up the costs
// from k = 0 finds (the first minimum), for every partition size and for sums of every magnitude,
// including those whose costs wrap in 32 bits.
TEST(Rice, BestParameterMatchesTheCostWalk) {
  auto walk = [](uint32_t sum, uint32_t c) {
    const uint32_t base = sum - c / 2u;
    uint32_t best_k = 0, best_cost = base + c;
    for (uint32_t k = 1; k <= 14; ++k) {
      const uint32_t cost = (base >> k) + (k + 1u) * c;
      if (cost >= best_cost) break;
      best_cost = cost;
      best_k = k;
    }
    return best_k;
  };
  uint32_t state = 7;
  for (uint32_t c : {0u, 1u, 2u, 3u, 5u, 17u, 18u, 64u, 575u, 4606u, 4608u, 65535u, 65536u, 1u << 20, 0x7FFFFFFFu}) {
    std::vector<uint32_t> sums;
    for (uint32_t s = 0; s < 70000; ++s) sums.push_back(s);
    for (int32_t shift = 0; shift < 32; ++shift) {
      const uint32_t p = uint32_t{1} << shift;
      for (uint32_t near : {p - 1u, p, p + 1u, 2u * c * p, 2u * c * p + 1u, 2u * c * p - 1u}) sums.push_back(near);
    }
    for (uint32_t d = 0; d < 3000; ++d) sums.push_back(UINT32_MAX - d);
    for (int32_t r = 0; r < 20000; ++r) {
      state = state * 1103515245u + 12345u;
      sums.push_back(state ^ (state << 7));
    }
    for (uint32_t sum : sums) {
      ASSERT_EQ(rice_best_parameter(sum, static_cast<int32_t>(c)), walk(sum, c)) << "sum " << sum << ", count " << c;
    }
  }
}

TEST(Rice, PartitionLimit) {
  struct row {
    int32_t n, order, expected;
  };
  const row rows[] = {{4608, 2, 8}, {4608, 32, 7}, {1152, 8, 7}, {576, 8, 6}, {192, 32, 2},
                      {1000, 2, 3}, {999, 2, 0},   {4607, 0, 0}, {16384, 2, 8}};
  for (const row& r : rows) EXPECT_EQ(rice_partition_limit(8, r.n, r.order), r.expected) << r.n << " " << r.order;
}

TEST(Rice, ZeroResidualKeepsOrderZero) {
  std::vector<int32_t> residual(4096, 0);
  residual[0] = 1234;  // warm-up values are not counted
  residual[1] = -77;
  rice_choice choice;
  EXPECT_EQ(rice_bits_fixed(choice, 0, 8, residual.data(), 4096, 2, 16), 2047u + 4u + 2u * 16u + 6u);
  EXPECT_EQ(choice.porder, 0);
  EXPECT_EQ(choice.rice_params[0], 0);

  partition_sums sums;
  rice_partition_sums(0, 1, residual.data(), 4096, 2, sums);
  rice_choice one;
  EXPECT_EQ(rice_partition_cost(one, 1, sums[1], 4096, 2), 2055u);
}

TEST(Rice, PartitionsSplitAfterTheWarmUp) {
  // Partition 0 of order 3 over 4096 samples at predictor order 2 holds 510 residuals, the
  // others 512: each value 1 folds to 2, so the sums show the counts.
  std::vector<int32_t> residual(4096, 1);
  partition_sums sums;
  rice_partition_sums(0, 3, residual.data(), 4096, 2, sums);
  EXPECT_EQ(sums[3][0], 2u * 510u);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(sums[3][i], 2u * 512u);
  EXPECT_EQ(sums[0][0], 2u * 4094u);
}

TEST(Rice, OddBlockUsesOrderZeroAndWritesTheLayout) {
  std::vector<int32_t> residual(999);
  for (int32_t i = 0; i < 999; ++i) residual[static_cast<size_t>(i)] = (i * 37) % 51 - 25;
  rice_choice choice;
  rice_bits_fixed(choice, 0, 8, residual.data(), 999, 2, 16);
  EXPECT_EQ(choice.porder, 0);

  // Section of a tiny residual: method 00, order 0000, parameter, then the codes.
  const int32_t tiny[] = {9, 9, 0, -1, 1};
  rice_choice fixed_choice{};
  fixed_choice.porder = 0;
  fixed_choice.rice_params[0] = 0;
  uint8_t buffer[16] = {};
  bit_writer bw;
  bitwriter_start(bw, buffer, sizeof buffer);
  write_residual(bw, fixed_choice, tiny, 5, 2);
  bitwriter_align(bw);
  EXPECT_EQ(bit_string(buffer, 20), "00" "0000" "0000" "1" "01" "001" "0000");
}

}  // namespace
