// The channel reduction of the writer road, on every stored sample form: the stereo mix-down of
// the standard coefficients normalised so that full scale cannot clip, the mono mean of it, and
// the first channels kept.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "writer_road/writer_pcm.h"

namespace {

using zhost::channel_reduction;
using zhost::pcm_layout;

// A mask of 0 stays in the layout as "not stated"; the table below expects it to mix exactly as
// 0x60F does for six channels.
pcm_layout integers(uint32_t channels, uint32_t bits, uint32_t mask = 0) {
  pcm_layout layout;
  layout.channels = channels;
  layout.bits = bits;
  layout.channel_mask = mask;
  return layout;
}

// Samples of a width as stored little-endian (8-bit ones unsigned), and back.
std::vector<uint8_t> stored(const std::vector<int32_t>& samples, uint32_t bits) {
  std::vector<uint8_t> bytes;
  for (int32_t sample : samples) {
    // The offset turns signed test values into unsigned bytes: -127 is stored as 1, 0 as 128 and
    // 127 as 255.
    if (bits == 8) sample += 128;
    for (uint32_t byte = 0; byte < bits / 8; ++byte) bytes.push_back(static_cast<uint8_t>(sample >> (8 * byte)));
  }
  return bytes;
}
std::vector<int32_t> values(std::span<const uint8_t> bytes, uint32_t bits) {
  std::vector<int32_t> samples;
  // The bound is on whole samples, so a tail shorter than one sample is not read.
  for (size_t at = 0; at + bits / 8 <= bytes.size(); at += bits / 8) {
    uint32_t word = 0;
    for (uint32_t byte = 0; byte < bits / 8; ++byte) word |= uint32_t{bytes[at + byte]} << (8 * byte);
    // Shifting left puts the sample's own sign bit in bit 31, and shifting back right copies it
    // down: the 24-bit word 0x800000 becomes -8388608. At 32 bits both shifts are by zero.
    int32_t sample = bits == 8 ? int32_t(word) - 128 : int32_t(word << (32 - bits)) >> (32 - bits);
    samples.push_back(sample);
  }
  return samples;
}

// The frame count is not stored but derived from in, whose length must therefore be a multiple of
// from.channels.
struct reduction_case {
  const char* name;
  pcm_layout from;
  uint32_t to_channels;
  channel_reduction how;
  std::vector<int32_t> in;   // one frame or more
  std::vector<int32_t> out;
};

TEST(ReduceChannels, MixesOrKeepsOnEveryIntegerWidth) {
  const int32_t top16 = 32767, top24 = 8388607;
  // Worked through for the first row: left is (1000 + 1414.2 + 353.6) / 2.4142 = 1146.4, right is
  // (-1000 + 1414.2 + 0) / 2.4142 = 171.6, and their mean is 659. The LFE sample of 30000 adds
  // nothing. With three channels the divisor is 1.7071, so the 32-bit right channel is 2^30 *
  // 0.7071 / 1.7071 = 444758426.
  const reduction_case cases[] = {
      // L R C LFE SL SR: L + 0.7071 C + 0.7071 SL and R + 0.7071 C + 0.7071 SR over 2.4142.
      {"5.1 side to stereo", integers(6, 16, 0x60F), 2, channel_reduction::mix_down,
       {1000, -1000, 2000, 30000, 500, 0}, {1146, 172}},
      {"5.1 at full scale", integers(6, 16, 0x3F), 2, channel_reduction::mix_down,
       {top16, top16, top16, top16, top16, top16, -32768, -32768, -32768, -32768, -32768, -32768},
       {top16, top16, -32768, -32768}},
      {"5.1 to mono: the mean of the stereo mix", integers(6, 16, 0x60F), 1, channel_reduction::mix_down,
       {1000, -1000, 2000, 30000, 500, 0}, {659}},
      {"an unstated mask is the default one", integers(6, 16), 2, channel_reduction::mix_down,
       {1000, -1000, 2000, 30000, 500, 0}, {1146, 172}},
      {"stereo to mono, 8-bit", integers(2, 8), 1, channel_reduction::mix_down, {127, -127, 100, 50}, {0, 75}},
      {"stereo to mono, 24-bit", integers(2, 24), 1, channel_reduction::mix_down,
       {top24, top24, -8388608, -8388608}, {top24, -8388608}},
      {"3.0 to stereo, 32-bit", integers(3, 32, 0x7), 2, channel_reduction::mix_down,
       {1 << 30, 0, 1 << 30}, {1073741824, 444758426}},
      {"the first channel", integers(6, 16, 0x60F), 1, channel_reduction::first_channels,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {1, 7}},
      {"eight to six keeps the first", integers(8, 16, 0x63F), 6, channel_reduction::mix_down,
       {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6}},
  };
  for (const reduction_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = stored(c.in, c.from.bits);
    // The target starts as a copy, so width, sample form and mask stay the source's and only the
    // channel count differs.
    pcm_layout to = c.from;
    to.channels = c.to_channels;
    const size_t frames = c.in.size() / c.from.channels;
    EXPECT_EQ(values(zhost::reduce_channels(block, frames, c.from, to, c.how), c.from.bits), c.out);
  }
}

// Left sums to 1 + 0.7071 + 0.7071 = 2.4142 and is scaled back to exactly 1.0, while right holds
// only the centre's 0.7071. The LFE is at 1.0, so letting it into the mix would show in both
// results.
TEST(ReduceChannels, FloatsAreMixedUnrounded) {
  pcm_layout from;
  from.channels = 6;
  from.bits = 32;
  from.is_float = true;
  from.channel_mask = 0x3F;  // L R C LFE BL BR
  std::vector<float> frame{1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f};
  std::vector<uint8_t> block(frame.size() * 4);
  std::memcpy(block.data(), frame.data(), block.size());
  pcm_layout to = from;
  to.channels = 2;
  const std::span<uint8_t> out = zhost::reduce_channels(block, 1, from, to);
  // One stereo float frame is eight bytes; the check must stop the test here, or the copy below
  // could read past a shorter result.
  ASSERT_EQ(out.size(), 8u);
  float mixed[2];
  std::memcpy(mixed, out.data(), 8);
  EXPECT_FLOAT_EQ(mixed[0], 1.0f);
  EXPECT_FLOAT_EQ(mixed[1], 0.70710678f / 2.41421356f);
}

}  // namespace
