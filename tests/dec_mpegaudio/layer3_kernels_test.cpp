// Side information, scale factors and the Huffman kernels on bit streams built by the test-side
// writer: the requantised values against the formula, the band layout of mixed blocks in every
// MPEG version, the count1 end rule, mid/side decoding and the bounds on stream fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "frame_bit_reader.h"
#include "frame_header.h"
#include "layer3.h"
#include "layer_decoders.h"
#include "mpeg_frame_decoder.h"
#include "layer3_frame_writer.h"

using layer3_test::bit_writer;
using layer3_test::put_pair;
using layer3_test::put_quad;

namespace {

using ext = long double;

class Layer3Kernels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(decoder_tables_init(), 1); }
};

struct granule_fields {
  uint32_t big_values = 0, global_gain = 210, scalefac_compress = 0;
  bool window_switching = false;
  uint32_t block_type = 0, mixed = 0, table_select[3] = {0, 0, 0}, subblock_gain[3] = {0, 0, 0};
  uint32_t region0_count = 0, region1_count = 0;
  uint32_t preflag = 0, scalefac_scale = 0, count1table_select = 0;
};

// Writes one granule/channel of side information; returns the bit position of part2_3_length.
uint32_t put_granule(bit_writer& out, const granule_fields& g, bool lsf) {
  const uint32_t at = out.bits;
  out.put(0, 12);
  out.put(g.big_values, 9);
  out.put(g.global_gain, 8);
  out.put(g.scalefac_compress, lsf ? 9 : 4);
  out.put(g.window_switching, 1);
  if (g.window_switching) {
    out.put(g.block_type, 2);
    out.put(g.mixed, 1);
    out.put(g.table_select[0], 5);
    out.put(g.table_select[1], 5);
    for (uint32_t w : g.subblock_gain) out.put(w, 3);
  } else {
    for (uint32_t t : g.table_select) out.put(t, 5);
    out.put(g.region0_count, 4);
    out.put(g.region1_count, 3);
  }
  if (!lsf) out.put(g.preflag, 1);
  out.put(g.scalefac_scale, 1);
  out.put(g.count1table_select, 1);
  return at;
}

// A mono stream's side information (without main_data_begin) for granule 0 of `g`, granule 1
// (MPEG-1) empty. Returns the position of granule 0's part2_3_length.
uint32_t put_mono_side_info(bit_writer& out, const granule_fields& g, bool lsf) {
  out.put(0, lsf ? 1 : 5);  // private bits
  if (!lsf) out.put(0, 4);  // scfsi
  const uint32_t at = put_granule(out, g, lsf);
  if (!lsf) put_granule(out, granule_fields{}, lsf);
  return at;
}

// Reads the side information and granule 0's scale factors from `out` and runs `kernel`.
template <class Kernel>
granule_info decode_granule0(bit_writer& out, uint32_t length_at, uint32_t side_bits, uint32_t sfreq_index,
                             bool lsf, ext* values, Kernel kernel) {
  out.patch(length_at, out.bits - side_bits, 12);
  out.put(0, 32);  // room behind the data
  frame_bits_start(frame_bits, out.bytes.data(), static_cast<uint32_t>(out.bytes.size()));
  const int32_t side = lsf ? layer3_side_info_lsf(granule_records, 1, 0, sfreq_index)
                           : layer3_side_info_mpeg1(granule_records, 1, 0, sfreq_index);
  EXPECT_EQ(side, 0);
  EXPECT_EQ(frame_bits.offset, side_bits);
  granule_info& record = granule_records[0][0];
  const uint32_t part2_start = frame_bits.offset;
  if (lsf) layer3_scalefactors_lsf(scalefactor_buffer, record, false);
  else layer3_scalefactors_mpeg1(scalefactor_buffer, record);
  kernel(values, scalefactor_buffer, record, part2_start);
  EXPECT_EQ(frame_bits.offset, part2_start + record.part2_3_length);
  return record;
}

// Mixed blocks: 36 values of long bands, then short windows, each value the gain of its own
// scale factor (plus its window's subblock gain) and nothing written past 576 values.
TEST_F(Layer3Kernels, MixedBlocksFollowTheLayoutOfEveryVersion) {
  for (const uint32_t sfreq_index : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u}) {
    SCOPED_TRACE(sfreq_index);
    const bool lsf = sfreq_index >= 3;
    const band_table& bands = band_tables[sfreq_index];
    granule_fields g;
    g.big_values = 288;
    g.window_switching = true;
    g.block_type = 2;
    g.mixed = 1;
    g.table_select[0] = g.table_select[1] = 1;
    g.subblock_gain[0] = 0, g.subblock_gain[1] = 1, g.subblock_gain[2] = 2;
    // Widths 3, 2, 2, 1 (LSF row 0) or 4, 3 (MPEG-1).
    g.scalefac_compress = lsf ? 3 * 80 + 2 * 16 + 2 * 4 + 1 : 15;
    bit_writer out;
    const uint32_t length_at = put_mono_side_info(out, g, lsf);
    const uint32_t side_bits = out.bits;

    // Scale factors in stream order, and their values.
    std::vector<uint32_t> sf;
    std::mt19937 rng(sfreq_index + 1);
    auto put_sf = [&](uint32_t count, uint32_t width) {
      for (uint32_t i = 0; i < count; ++i) {
        const uint32_t v = width ? rng() % (1u << width) : 0;
        out.put(v, width);
        sf.push_back(v);
      }
    };
    if (lsf) {
      put_sf(6, 3), put_sf(9, 2), put_sf(9, 2), put_sf(9, 1);
    } else {
      put_sf(17, 4), put_sf(18, 3);
    }
    ASSERT_EQ(sf.size(), lsf ? 33u : 35u);

    // Expected layout: (value index, scale factor, window) in decoding order.
    struct slot {
      int index, sf, window;
    };
    std::vector<slot> order;
    const int long_bands = !lsf ? 8 : (sfreq_index == 8 ? 3 : 6);
    for (int b = 0; b < long_bands; ++b)
      for (int i = bands.long_start[b]; i < bands.long_start[b + 1]; ++i) order.push_back({i, static_cast<int>(sf[b]), 3});
    ASSERT_EQ(order.size(), 36u);
    auto short_group = [&](int first_line, int end_line, int sf_first) {
      for (int w = 0; w < 3; ++w)
        for (int l = first_line; l < end_line; ++l)
          order.push_back({3 * l + w, sf_first < 0 ? 0 : static_cast<int>(sf[sf_first + w]), w});
    };
    int sf_at = long_bands;
    if (sfreq_index == 8) {  // lines 12..23 take the remaining long scale factors 3..5 by window
      short_group(12, bands.short_start[3] / 3, 3);
      sf_at = 6;
    }
    for (int b = 3; b < 13; ++b, sf_at += 3)
      short_group(bands.short_start[b] / 3, bands.short_start[b + 1] / 3, b < 12 ? sf_at : -1);
    ASSERT_EQ(order.size(), 576u);

    for (size_t n = 0; n < 576; n += 2) put_pair(out, 1, n % 3 == 1 ? -1 : 1, (n + 1) % 3 == 1 ? -1 : 1);

    std::vector<ext> values(1152, 12345);
    const granule_info record =
        decode_granule0(out, length_at, side_bits, sfreq_index, lsf, values.data(), layer3_huffman_dequant_short);
    for (size_t n = 0; n < order.size(); ++n) {
      const slot& s = order[n];
      const int steps = s.sf + (s.window < 3 ? 4 * static_cast<int>(g.subblock_gain[s.window]) : 0);
      const ext expected = (n % 3 == 1 ? -1 : 1) * std::exp2(-static_cast<ext>(steps) / 2);
      ASSERT_EQ(values[s.index], expected) << "value " << n << " at " << s.index;
    }
    for (size_t i = 576; i < 1152; ++i) ASSERT_EQ(values[i], 12345) << "write past the channel at " << i;
    EXPECT_EQ(record.max_subband, 32);
  }
}

// Long block: escapes of three linbits widths, pre-emphasis, scalefac_scale 1, then count1
// quadruples where part2_3_length ends inside the second code word.
TEST_F(Layer3Kernels, LongBlockValuesFollowTheRequantisationFormula) {
  granule_fields g;
  g.big_values = 20;
  g.global_gain = 190;
  g.scalefac_compress = 15;  // widths 4 and 3
  g.table_select[0] = 16, g.table_select[1] = 23, g.table_select[2] = 24;
  g.region0_count = 3, g.region1_count = 2;  // regions of 8, 7 and 5 pairs at 44100 Hz
  g.preflag = 1, g.scalefac_scale = 1, g.count1table_select = 1;
  bit_writer out;
  const uint32_t length_at = put_mono_side_info(out, g, false);
  const uint32_t side_bits = out.bits;
  std::vector<uint32_t> sf;
  std::mt19937 rng(3);
  for (int b = 0; b < 21; ++b) {
    const uint32_t width = b < 11 ? 4 : 3;
    sf.push_back(rng() % (1u << width));
    out.put(sf.back(), width);
  }
  std::vector<int> is(40);
  const int limits[3] = {16, 8206, 30};
  for (int i = 0; i < 40; ++i) {
    const int region = i < 16 ? 0 : i < 30 ? 1 : 2;
    const int magnitude = i % 5 == 0 ? 0 : i % 5 == 1 ? 1 + static_cast<int>(rng() % 14) : limits[region] - static_cast<int>(rng() % 2);
    is[i] = (rng() & 1) ? -magnitude : magnitude;
  }
  for (int i = 0; i < 40; i += 2) put_pair(out, g.table_select[i < 16 ? 0 : i < 30 ? 1 : 2], is[i], is[i + 1]);
  const int quads[3][4] = {{1, 0, -1, 1}, {-1, 1, 0, 0}, {1, 1, 1, 1}};
  put_quad(out, 1, quads[0][0], quads[0][1], quads[0][2], quads[0][3]);
  const uint32_t second_quad = out.bits;
  put_quad(out, 1, quads[1][0], quads[1][1], quads[1][2], quads[1][3]);
  put_quad(out, 1, quads[2][0], quads[2][1], quads[2][2], quads[2][3]);
  // part2_3_length ends two bits into the second quadruple's code word.
  bit_writer trimmed = out;
  trimmed.bits = second_quad + 2;

  std::vector<ext> values(576, 99);
  const granule_info record =
      decode_granule0(trimmed, length_at, side_bits, 0, false, values.data(), layer3_huffman_dequant_long);
  const int32_t* long_start = band_tables[0].long_start;
  auto band_of = [&](int i) {
    int b = 0;
    while (long_start[b + 1] <= i) ++b;
    return b;
  };
  auto gain = [&](int i) {
    const int b = band_of(i);
    const int steps = b < 21 ? static_cast<int>(sf[b]) + pretab[b] : 0;
    return std::exp2((static_cast<ext>(g.global_gain) - 210) / 4 - steps);
  };
  for (int i = 0; i < 40; ++i) {
    const ext magnitude = std::pow(static_cast<ext>(std::abs(is[i])), ext{4} / 3) * gain(i);
    const ext expected = is[i] < 0 ? -magnitude : magnitude;
    ASSERT_NEAR(static_cast<double>(values[i] / (gain(i) * 1000)), static_cast<double>(expected / (gain(i) * 1000)),
                1e-15)
        << "value " << i << " is " << is[i];
  }
  for (int q = 0; q < 2; ++q)
    for (int k = 0; k < 4; ++k) ASSERT_EQ(values[40 + 4 * q + k], quads[q][k] * gain(40 + 4 * q + k)) << q << k;
  for (int i = 48; i < 576; ++i) ASSERT_EQ(values[i], 0) << i;
  EXPECT_EQ(record.long_limit, 45);  // the second quadruple's w
  EXPECT_EQ(record.max_subband, (45 + 27) / 18);
}

// Mid/side folded into channel 1's kernel: left = M + S, right = M - S, right = M beyond S.
TEST_F(Layer3Kernels, MidSideKernelWritesBothChannels) {
  granule_fields g;
  g.big_values = 4;
  g.table_select[0] = g.table_select[1] = g.table_select[2] = 5;
  bit_writer out;
  const uint32_t length_at = put_mono_side_info(out, g, false);
  const uint32_t side_bits = out.bits;
  const int s[8] = {1, -2, 0, 3, 0, 0, -1, 1};
  for (int i = 0; i < 8; i += 2) put_pair(out, 5, s[i], s[i + 1]);
  std::vector<ext> values(1152, 0);
  for (int i = 0; i < 576; ++i) values[i] = 0.25L * (i % 7) - 0.5L;
  const std::vector<ext> mid(values.begin(), values.begin() + 576);
  const granule_info record =
      decode_granule0(out, length_at, side_bits, 0, false, values.data(), layer3_huffman_dequant_long_ms);
  for (int i = 0; i < 576; ++i) {
    const ext side = i < 8 ? std::pow(static_cast<ext>(std::abs(s[i])), ext{4} / 3) * (s[i] < 0 ? -1 : 1) : 0;
    ASSERT_NEAR(static_cast<double>(values[i]), static_cast<double>(mid[i] + side), 1e-15) << i;
    ASSERT_NEAR(static_cast<double>(values[576 + i]), static_cast<double>(mid[i] - side), 1e-15) << i;
  }
  EXPECT_EQ(record.long_limit, 7);
  EXPECT_EQ(record.max_subband, 1);
}

TEST_F(Layer3Kernels, SideInformationBoundsStreamFields) {
  struct field_case {
    uint32_t big_values, region0_count, region1_count;
    int32_t result;
  };
  const field_case cases[] = {
      {288, 15, 7, 0},  // region index 24 stops at the last boundary (576 values)
      {100, 15, 7, 0},
      {288, 7, 7, 0},
      {289, 0, 0, 2},   // refused
  };
  for (const field_case& c : cases) {
    granule_fields g;
    g.big_values = c.big_values;
    g.region0_count = c.region0_count;
    g.region1_count = c.region1_count;
    bit_writer out;
    put_mono_side_info(out, g, false);
    out.put(0, 64);
    frame_bits_start(frame_bits, out.bytes.data(), static_cast<uint32_t>(out.bytes.size()));
    ASSERT_EQ(layer3_side_info_mpeg1(granule_records, 1, 0, 0), c.result);
    if (c.result != 0) continue;
    const granule_info& r = granule_records[0][0];
    const int32_t* ls = band_tables[0].long_start;
    const uint32_t a = ls[std::min<uint32_t>(c.region0_count + 1, 22)] / 2;
    const uint32_t b = ls[std::min<uint32_t>(c.region0_count + c.region1_count + 2, 22)] / 2;
    EXPECT_EQ(r.region_pairs[0], std::min(a, c.big_values));
    EXPECT_EQ(r.region_pairs[0] + r.region_pairs[1] + r.region_pairs[2], c.big_values);
    EXPECT_LE(b, 288u);
  }
}

// Frames with random but well-formed side information (every block type, mixed blocks, stereo
// mode, table and scale-factor field) and random main data, decoded in a row so that the
// reservoir reaches into earlier frames, in every channel mode: every read and write stays inside
// its buffer (the sanitizer tree checks) and every output value is finite.
TEST_F(Layer3Kernels, RandomFramesStayInsideTheirBuffers) {
  struct stream_case {
    uint8_t header[3];  // the first three header bytes; the fourth carries the mode
    bool lsf;
    uint32_t sfreq_index;
  };
  const stream_case cases[] = {
      {{0xFF, 0xFB, 0x90}, false, 0},  // MPEG-1 44100 Hz, 128 kbit/s
      {{0xFF, 0xF3, 0x84}, true, 4},   // MPEG-2 24000 Hz, 64 kbit/s
      {{0xFF, 0xE3, 0x48}, true, 8},   // MPEG-2.5 8000 Hz, 32 kbit/s
  };
  std::mt19937 rng(2024);
  auto field = [&](uint32_t bits) { return static_cast<uint32_t>(rng()) & ((1u << bits) - 1); };
  for (const stream_case& c : cases) {
    for (uint32_t mode_bits = 0; mode_bits < 8; ++mode_bits) {  // joint stereo with 4 extensions, mono
      const uint32_t mode = mode_bits < 4 ? 1 : (mode_bits == 4 ? 3 : 0);
      const uint32_t extension = mode_bits < 4 ? mode_bits : 0;
      for (uint32_t channel_mode = 0; channel_mode < 3; ++channel_mode) {
        SCOPED_TRACE(testing::Message() << "rate " << c.sfreq_index << " mode " << mode << " ext " << extension
                                        << " channel mode " << channel_mode);
        mpeg_frame_decoder* decoder = frame_decoder_create();
        ASSERT_NE(decoder, nullptr);
        const uint8_t header[4] = {c.header[0], c.header[1], c.header[2],
                                   static_cast<uint8_t>(mode << 6 | extension << 4)};
        const int32_t length = parse_frame_header(*decoder, header);
        ASSERT_GT(length, 0);
        const uint32_t channels = mode == 3 ? 1 : 2;
        decoder->output_channels = static_cast<uint8_t>(channel_mode == 1 ? channels : 1);
        int decoded = 0;
        for (int frame = 0; frame < 60; ++frame) {
          bit_writer out;
          for (uint8_t b : header) out.put(b, 8);
          out.put(field(c.lsf ? 8 : 9), c.lsf ? 8 : 9);  // main_data_begin
          out.put(0, c.lsf ? channels : (channels == 1 ? 5 : 3));
          if (!c.lsf) out.put(field(4 * channels), 4 * channels);
          for (uint32_t gr = 0; gr < (c.lsf ? 1u : 2u); ++gr)
            for (uint32_t ch = 0; ch < channels; ++ch) {
              out.put(field(12), 12);
              out.put(rng() % 289, 9);
              out.put(field(8), 8);
              out.put(field(c.lsf ? 9 : 4), c.lsf ? 9 : 4);
              const bool switching = rng() & 1;
              out.put(switching, 1);
              if (switching) {
                out.put(1 + rng() % 3, 2);
                out.put(field(1), 1);
                out.put(field(10), 10);
                out.put(field(9), 9);
              } else {
                out.put(field(15), 15);
                out.put(field(7), 7);
              }
              out.put(field(c.lsf ? 2 : 3), c.lsf ? 2 : 3);
            }
          while (out.bits < 8u * static_cast<uint32_t>(length)) out.put(field(8), 8);
          std::vector<uint8_t> bytes(out.bytes.begin(), out.bytes.begin() + length);
          ASSERT_EQ(parse_frame_header(*decoder, bytes.data()), length);
          read_frame(*decoder, bytes.data());
          if (decode_frame(*decoder, channel_mode) != 0) continue;
          ++decoded;
          for (uint32_t gr = 0; gr < (c.lsf ? 1u : 2u); ++gr)
            for (uint32_t ch = 0; ch < decoder->output_channels; ++ch)
              for (const auto& slot : decoder->hybrid[gr][ch])
                for (const ext v : slot) ASSERT_TRUE(std::isfinite(static_cast<double>(v)));
        }
        EXPECT_GT(decoded, 40);
        frame_decoder_destroy(decoder);
      }
    }
  }
}

}  // namespace
