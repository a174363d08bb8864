// Layer II audio data decoded from frames that a small test-side writer lays out bit by bit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layer3_frame_writer.h"
#include "plugins/dec_mpegaudio/decoder_tables.h"
#include "plugins/dec_mpegaudio/layer2_decode_core.h"

namespace {

using layer3_test::bit_writer;

// Reads MSB first, to match bit_writer. Past the last byte it returns zeros but still moves pos,
// so a decoder that takes too many bits shows up as a position beyond the written count. It keeps
// a reference, so the byte vector must outlive it.
struct bit_reader {
  const std::vector<uint8_t>& bytes;
  uint32_t pos = 0;
  uint32_t read(uint32_t n) {
    uint32_t v = 0;
    for (uint32_t i = 0; i < n; ++i, ++pos)
      v = (v << 1) | (pos / 8 < bytes.size() ? (bytes[pos / 8] >> (7 - pos % 8)) & 1 : 0);
    return v;
  }
};

// What a test frame holds per subband and channel; codes[group][sample] (grouped: codes[group][0]).
struct subband_content {
  // Index into the subband's section of the allocation table. With 0 the channel sends no
  // selection, scale factors or codes for this subband.
  uint32_t allocation = 0;
  uint32_t selection = 2;   // one scale factor for all three parts
  // Index 3 stands for the factor 2^((3 - 3)/3) = 1, so a test that leaves it alone sees the bare
  // sample value.
  uint32_t scale[3] = {3, 3, 3};
  uint32_t code = 0;        // the same code in every group and sample
};

// Tests go round trip: write_frame lays out the bits, decode runs them through
// layer2_decode_audio, and the results are compared with samples worked out by hand.
class Layer2Decode : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(layer2_tables_init(), 1); }
  static void TearDownTestSuite() { layer2_tables_free(); }

  // Writes a frame's audio data for `layout` in the order the decoder reads it.
  // `payload_bits` receives the bit count without the trailing byte.
  static std::vector<uint8_t> write_frame(const layer2_frame_layout& layout, subband_content (&c)[32][2],
                                          uint32_t* payload_bits = nullptr) {
    bit_writer w;
    const layer2_alloc_entry* s = layout.alloc_table;
    std::vector<const layer2_alloc_entry*> sections;
    for (uint32_t sb = 0; sb < layout.subband_limit; ++sb) {
      sections.push_back(s);
      // Entry 0 of a section carries the width of the allocation field, and the section has one
      // entry per value of that field. With nbal 4 the next subband's section starts 16 entries
      // further on.
      const int nbal = s[0].bits;
      if (sb < layout.joint_bound) {
        for (uint32_t ch = 0; ch < layout.channels; ++ch) w.put(c[sb][ch].allocation, nbal);
      } else {
        // From the joint bound up both channels share one allocation field. Copying it to channel
        // 1 makes the loops below write that channel's own selection and scale factors; the
        // caller's array changes too.
        w.put(c[sb][0].allocation, nbal);
        if (layout.channels == 2) c[sb][1].allocation = c[sb][0].allocation;
      }
      s += 1 << nbal;
    }
    // The selections of all subbands come before the first scale factor, so the two need separate
    // loops.
    for (uint32_t sb = 0; sb < layout.subband_limit; ++sb)
      for (uint32_t ch = 0; ch < layout.channels; ++ch)
        if (c[sb][ch].allocation) w.put(c[sb][ch].selection, 2);
    for (uint32_t sb = 0; sb < layout.subband_limit; ++sb)
      for (uint32_t ch = 0; ch < layout.channels; ++ch) {
        const subband_content& x = c[sb][ch];
        if (!x.allocation) continue;
        // How many scale factors each selection sends, and for which parts: 0 sends all three, 1
        // sends parts 0 and 2, 2 sends part 0 alone, 3 sends parts 0 and 1.
        const int count[4] = {3, 2, 1, 2};
        const uint32_t firsts[4][3] = {{0, 1, 2}, {0, 2, 0}, {0, 0, 0}, {0, 1, 0}};
        for (int i = 0; i < count[x.selection]; ++i) w.put(x.scale[firsts[x.selection][i]], 6);
      }
    // Twelve groups of three samples make 36 per subband, which decode returns as two halves of 18
    // slots.
    for (int g = 0; g < 12; ++g)
      for (uint32_t sb = 0; sb < layout.subband_limit; ++sb) {
        // A shared subband takes its codes from channel 0; c[sb][1].code is ignored there.
        const uint32_t coded = sb < layout.joint_bound ? layout.channels : 1;
        for (uint32_t ch = 0; ch < coded; ++ch) {
          const subband_content& x = c[sb][ch];
          if (!x.allocation) continue;
          const layer2_alloc_entry& e = sections[sb][x.allocation];
          // A positive descriptor marks a grouped entry, where one code word covers three samples.
          // Otherwise each sample has its own code of e.bits bits.
          for (int i = 0; i < (e.descriptor > 0 ? 1 : 3); ++i) w.put(x.code, e.bits);
        }
      }
    if (payload_bits) *payload_bits = w.bits;
    w.put(0xA5, 8);  // trailing bits the decoder must not take
    return w.bytes;
  }

  // Returns samples indexed [half][channel][slot][subband]. Because of the prefill, a zero in the
  // result means the decoder wrote it.
  static std::vector<hybrid_granule> decode(const layer2_frame_layout& layout, const std::vector<uint8_t>& data,
                                            uint32_t* bits_used = nullptr) {
    std::vector<hybrid_granule> out(2);
    for (auto& half : out)
      for (auto& ch : half)
        for (auto& slot : ch)
          for (auto& v : slot) v = 12345;  // garbage that every written sample replaces
    bit_reader r{data};
    layer2_decode_audio(layout, r, out.data());
    if (bits_used) *bits_used = r.pos;
    return out;
  }

  // Mode 1 is joint stereo, where mode_ext picks the bound (0 gives 4) and the table's subband
  // limit caps it. The same index must pick the allocation table and its limit.
  static layer2_frame_layout layout_of(int table, uint32_t channels, uint32_t mode = 0, uint32_t mode_ext = 0) {
    layer2_frame_layout l;
    l.alloc_table = layer2_alloc_table[table];
    l.subband_limit = layer2_sblimit[table];
    l.channels = channels;
    l.joint_bound = layer2_joint_bound(mode, mode_ext, l.subband_limit);
    return l;
  }
};

// Here the stream holds nothing but allocation fields, yet all 36 slots of both channels must be
// overwritten with zeros.
TEST_F(Layer2Decode, NoAllocationGivesSilenceEverywhere) {
  const auto layout = layout_of(0, 2);
  subband_content c[32][2] = {};
  const auto out = decode(layout, write_frame(layout, c));
  for (const auto& half : out)
    for (const auto& ch : half)
      for (const auto& slot : ch)
        for (long double v : slot) ASSERT_EQ(v, 0.0L);
}

TEST_F(Layer2Decode, UngroupedSamplesAndSilenceAboveTheHighestAllocatedSubband) {
  const auto layout = layout_of(0, 1);
  subband_content c[32][2] = {};
  c[20][0].allocation = 3;  // 7 levels, 3-bit codes: (code - 3) * 2/7
  c[20][0].code = 6;
  c[20][0].scale[0] = 6;    // scale factor 2^((3 - 6)/3) = 1/2
  uint32_t written = 0;
  const auto data = write_frame(layout, c, &written);
  uint32_t used = 0;
  const auto out = decode(layout, data, &used);
  // Beyond the allocation fields this frame has 2 selection bits, one 6-bit scale factor and 36
  // codes of 3 bits, 116 in all. Taking one field too many or too few breaks the match.
  EXPECT_EQ(used, written);
  const long double expected = 3 * (2.0L / 7) * 0.5L;
  for (int h = 0; h < 2; ++h)
    for (int s = 0; s < 18; ++s) {
      EXPECT_NEAR(static_cast<double>(out[h][0][s][20]), static_cast<double>(expected), 1e-15);
      for (int sb = 0; sb < 20; ++sb) EXPECT_EQ(out[h][0][s][sb], 0.0L);
      // No copies of subband 20 above it: the standard's output.
      for (int sb = 21; sb < 32; ++sb) EXPECT_EQ(out[h][0][s][sb], 0.0L) << "subband " << sb;
    }
}

TEST_F(Layer2Decode, GroupedCodesBelowSubbandSixteenLeaveTheTopSilent) {
  const auto layout = layout_of(0, 1);
  subband_content c[32][2] = {};
  c[15][0].allocation = 1;  // 3 levels grouped in 5 bits
  c[15][0].code = 5;        // digits (base 3, sample 0 lowest): 2, 1, 0 -> +2/3, 0, -2/3
  c[14][0].allocation = 1;
  c[14][0].code = 27;       // beyond 3^3: no defined samples, silence
  // Same allocation and code as subband 15, so only the scale-factor index can be the cause of its
  // silence.
  c[13][0].allocation = 1;
  c[13][0].code = 5;
  c[13][0].scale[0] = 63;   // scale-factor index 63 silences
  const auto out = decode(layout, write_frame(layout, c));
  // Each half holds six groups; sample i of group g lands in slot 3 * g + i.
  for (int h = 0; h < 2; ++h)
    for (int g = 0; g < 6; ++g) {
      EXPECT_NEAR(static_cast<double>(out[h][0][3 * g][15]), 2.0 / 3, 1e-15);
      EXPECT_EQ(out[h][0][3 * g + 1][15], 0.0L);
      EXPECT_NEAR(static_cast<double>(out[h][0][3 * g + 2][15]), -2.0 / 3, 1e-15);
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[h][0][3 * g + i][14], 0.0L);
        EXPECT_EQ(out[h][0][3 * g + i][13], 0.0L);
        for (int sb = 16; sb < 32; ++sb) EXPECT_EQ(out[h][0][3 * g + i][sb], 0.0L);
      }
    }
}

TEST_F(Layer2Decode, JointStereoSharesCodesAndKeepsEachChannelsScale) {
  const auto layout = layout_of(0, 2, 1, 0);  // bound 4
  ASSERT_EQ(layout.joint_bound, 4u);
  subband_content c[32][2] = {};
  // Channel 1's allocation is left at 0 because write_frame copies the shared one. With scale
  // factors 1 and 1/2 the code gives -4/7 in channel 0 and -2/7 in channel 1.
  c[5][0].allocation = 3;
  c[5][0].code = 1;  // (1 - 3) * 2/7
  c[5][0].scale[0] = 3;
  c[5][1].scale[0] = 6;
  c[2][1].allocation = 2;  // below the bound: channel 1 alone, 7 levels here too
  // (5 - 3) * 2/7 = 4/7, while channel 0 has no allocation here and must stay silent.
  c[2][1].code = 5;
  const auto out = decode(layout, write_frame(layout, c));
  for (int s = 0; s < 18; ++s) {
    EXPECT_NEAR(static_cast<double>(out[1][0][s][5]), -4.0 / 7, 1e-15);
    EXPECT_NEAR(static_cast<double>(out[1][1][s][5]), -2.0 / 7, 1e-15);
    EXPECT_EQ(out[1][0][s][2], 0.0L);
    EXPECT_NEAR(static_cast<double>(out[1][1][s][2]), 4.0 / 7, 1e-15);
  }
}

TEST_F(Layer2Decode, JointBoundAboveTheTableLimitLeavesNoSharedSubbands) {
  // Table 2 has 8 subbands; mode extension 3 would put the bound at 16.
  const auto layout = layout_of(2, 2, 1, 3);
  EXPECT_EQ(layout.joint_bound, 8u);
  subband_content c[32][2] = {};
  // Subband 7 is the last one of this table and lies just below the capped bound, so each channel
  // still writes its own allocation and codes.
  c[7][0].allocation = 2;
  c[7][0].code = 3;
  c[7][1].allocation = 1;
  c[7][1].code = 26;  // digits 2, 2, 2
  uint32_t written = 0;
  const auto data = write_frame(layout, c, &written);
  uint32_t used = 0;
  const auto out = decode(layout, data, &used);
  EXPECT_EQ(used, written);
  EXPECT_NEAR(static_cast<double>(out[0][1][0][7]), 2.0 / 3, 1e-15);
  // Were the subband shared, both channels would get the same codes at the same default scale and
  // come out equal.
  EXPECT_NE(out[0][0][0][7], out[0][1][0][7]);
}

}  // namespace
