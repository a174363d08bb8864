// The integer path's converters: round trips of every width, rounding halves to even under any
// rounding mode, and clipping that never wraps, also at 32 bits.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "pcm_convert.h"

namespace {

using zintaro::tone::pcm_float_to_int;
using zintaro::tone::pcm_int_to_float;

// Floats in, packed little-endian integers of `bytes` out, as unsigned bit patterns.
std::vector<uint32_t> to_int(const std::vector<float>& floats, uint32_t scale_bits, uint32_t bytes, bool truncate = false) {
  // The converter works in place, so it gets a copy; the caller's floats stay intact. Four bytes
  // per float leave room for packed samples of up to four bytes.
  std::vector<float> buffer = floats;
  pcm_float_to_int(buffer.data(), static_cast<uint32_t>(buffer.size()), scale_bits, bytes, truncate);
  const auto* raw = reinterpret_cast<const uint8_t*>(buffer.data());
  std::vector<uint32_t> out;
  for (size_t i = 0; i < floats.size(); ++i) {
    uint32_t v = 0;
    // Only the sample's own bytes are copied into a zeroed word, so nothing is sign-extended: a
    // 16-bit -2 reads back as 0xFFFE.
    std::memcpy(&v, raw + i * bytes, bytes);
    out.push_back(v);
  }
  return out;
}

TEST(PcmConvert, EveryWidthRoundTripsItsExtremes) {
  struct width_case {
    uint32_t bytes;
    std::vector<uint32_t> samples;  // stored bit patterns
    std::vector<float> unit;        // the floats at scale bits 1
  };
  // One-byte samples are offset by 128, so 0x80 is silence and 0x01 gives (1 - 128) / 128; the
  // wider ones are two's complement. The four-byte patterns are values a float holds exactly,
  // because its 24-bit significand could not bring 0x7FFFFFFF back unchanged.
  const std::vector<width_case> cases = {
      {1, {0x00, 0x80, 0xFF, 0x01}, {-1.0f, 0.0f, 127 / 128.0f, -127 / 128.0f}},
      {2, {0x8000, 0x7FFF, 0x4000, 0}, {-1.0f, 32767 / 32768.0f, 0.5f, 0.0f}},
      {3, {0x800000, 0x7FFFFF, 0xFFFFFF}, {-1.0f, 8388607 / 8388608.0f, -1 / 8388608.0f}},
      {4, {0x80000000u, 0x00000001u, 0xFFFFFF00u}, {-1.0f, std::ldexp(1.0f, -31), -256 * std::ldexp(1.0f, -31)}},
  };
  for (const width_case& c : cases) {
    std::vector<float> buffer(c.samples.size());
    auto* raw = reinterpret_cast<uint8_t*>(buffer.data());
    for (size_t i = 0; i < c.samples.size(); ++i) std::memcpy(raw + i * c.bytes, &c.samples[i], c.bytes);
    // Narrow samples grow inside the same buffer: the first float written covers the bytes of the
    // first four 8-bit samples, so the result is right only if those are read before they are
    // overwritten.
    pcm_int_to_float(buffer.data(), static_cast<uint32_t>(buffer.size()), c.bytes, 1);
    EXPECT_EQ(buffer, c.unit) << c.bytes << " bytes";
    EXPECT_EQ(to_int(buffer, 1, c.bytes), c.samples) << c.bytes << " bytes";
  }
}

TEST(PcmConvert, ClipsRoundsAndNeverWraps) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct clip_case {
    uint32_t scale_bits, bytes;
    std::vector<float> in;
    std::vector<uint32_t> out;
  };
  const std::vector<clip_case> cases = {
      // 2^31 is the float nearest 2^31 - 1: it must clip to full positive, not wrap to negative.
      {1, 4, {1.0f, 2.0f, -1.0f, -3.0f, inf, -inf, nan}, {0x7FFFFFFF, 0x7FFFFFFF, 0x80000000, 0x80000000, 0x7FFFFFFF, 0x80000000, 0}},
      {1, 2, {1.0f, -1.5f, 2.5f / 32768, 3.5f / 32768, -2.5f / 32768, nan}, {0x7FFF, 0x8000, 2, 4, 0xFFFE, 0}},
      {16, 2, {32767.5f, 32768.0f, -32769.0f, 0.5f, 1.5f}, {0x7FFF, 0x7FFF, 0x8000, 0, 2}},
      {1, 1, {1.0f, -2.0f, 0.5f / 128, 1.5f / 128, nan}, {0xFF, 0x00, 0x80, 0x82, 0x80}},
      {24, 3, {8388608.0f, -8388609.0f, 100.5f}, {0x7FFFFF, 0x800000, 100}},
  };
  // Each case must give the same bits in every mode: 2.5 becomes 2 and 3.5 becomes 4 even under
  // FE_UPWARD. NaN becomes silence, which is 0x80 for one byte and 0 for the others.
  for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD}) {
    std::fesetround(mode);
    for (const clip_case& c : cases) EXPECT_EQ(to_int(c.in, c.scale_bits, c.bytes), c.out) << c.bytes << " bytes, mode " << mode;
    // Back to the default before the next pass, so that no later code in the process runs with a
    // changed mode.
    std::fesetround(FE_TONEAREST);
  }
  EXPECT_EQ(to_int({2.5f / 32768, -2.5f / 32768}, 1, 2, true), (std::vector<uint32_t>{2, 0xFFFE}));
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

}  // namespace
