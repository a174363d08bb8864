// Intensity stereo: above the last band in which channel 1 carries values, both channels are
// rebuilt from channel 0 with the ratio that channel 1's scale factor (the position) selects.
// Mid/side decoding itself rides along in the Huffman kernels.
#include <cmath>

#include "layer3.h"

extended is_ratio_mpeg1[4][is_positions_mpeg1];
extended is_ratio_lsf[4][2][is_positions_lsf];

namespace {

constexpr uint32_t is_position_unused = 7;  // a band that keeps plain or mid/side stereo

// The ratios are kept at double precision, as the tables were always meant to hold.
extended as_double(extended value) { return static_cast<extended>(static_cast<double>(value)); }

struct ratio_pair {
  const extended* left;
  const extended* right;
  uint32_t positions;
};

// Applies one band window: values from `start` in steps of `stride`, `count` of them.
void apply_position(extended* left, extended* right, const ratio_pair& ratio, uint32_t intensity_position,
                    int32_t start, int32_t stride, int32_t count) {
  if (intensity_position == is_position_unused) return;
  if (intensity_position >= ratio.positions) intensity_position = ratio.positions - 1;
  const extended l = ratio.left[intensity_position], r = ratio.right[intensity_position];
  for (int32_t i = 0, at = start; i < count && at < 576; ++i, at += stride) {
    const extended v = to_float32(left[at]);
    left[at] = v * l;
    right[at] = v * r;
  }
}

}  // namespace

void layer3_build_stereo_tables() {
  const extended sqrt2 = std::sqrt(extended{2});
  for (uint32_t i = 0; i < 16; ++i) {
    extended l = 1, r = 1;
    if (i % 8 != 7) {
      const extended a = static_cast<extended>(i % 8) * static_cast<extended>(M_PIl) / 12;
      const extended s = std::sin(a), c = std::cos(a);
      l = s / (s + c);
      r = c / (s + c);
    }
    const bool unit = i % 8 == 7;
    is_ratio_mpeg1[0][i] = as_double(l);
    is_ratio_mpeg1[1][i] = as_double(r);
    is_ratio_mpeg1[2][i] = unit ? 1 : as_double(sqrt2 * l);
    is_ratio_mpeg1[3][i] = unit ? 1 : as_double(sqrt2 * r);
  }
  for (uint32_t scale = 0; scale < 2; ++scale) {
    const extended base = std::exp2(-static_cast<extended>(scale + 1) / 4);
    for (uint32_t p = 0; p < is_positions_lsf; ++p) {
      extended l = 1, r = 1;
      if (p % 2 == 1) l = std::pow(base, static_cast<extended>((p + 1) / 2));
      else if (p > 0) r = std::pow(base, static_cast<extended>(p / 2));
      is_ratio_lsf[0][scale][p] = as_double(l);
      is_ratio_lsf[1][scale][p] = as_double(r);
      is_ratio_lsf[2][scale][p] = as_double(sqrt2 * l);
      is_ratio_lsf[3][scale][p] = as_double(sqrt2 * r);
    }
  }
}

void layer3_intensity_stereo(extended* values, const uint8_t* scalefactors, const granule_info& record,
                             uint32_t sfreq_index, uint32_t ms_stereo, uint32_t lsf) {
  extended* left = values;
  extended* right = values + 576;
  const uint32_t table = ms_stereo ? 2 : 0;
  ratio_pair ratio;
  if (lsf) {
    const uint32_t scale = record.scalefac_compress & 1;
    ratio = {is_ratio_lsf[table][scale], is_ratio_lsf[table + 1][scale], is_positions_lsf};
  } else {
    ratio = {is_ratio_mpeg1[table], is_ratio_mpeg1[table + 1], is_positions_mpeg1};
  }
  const band_table& bands = band_tables[sfreq_index];

  if (record.block_type == 2) {
    const bool mixed = record.mixed_block_flag != 0;
    const mixed_layout layout = mixed ? mixed_block_layout(sfreq_index) : mixed_layout{0, 0};
    // Scale-factor byte of short band b, window w: the long bytes come first in a mixed block.
    const int32_t sf_base = layout.long_bands - 3 * layout.first_short_band;
    bool long_part_free = true;
    for (int32_t w = 0; w < 3; ++w) {
      const int32_t first = record.max_band[w];
      if (first > layout.first_short_band) long_part_free = false;
      for (int32_t band = first < 0 ? 0 : first; band < 12; ++band) {
        const uint32_t intensity_position = scalefactors[sf_base + 3 * band + w];
        const int32_t start = mixed ? mixed_short_start(sfreq_index, band) : bands.short_start[band];
        const int32_t width = mixed ? mixed_short_width(sfreq_index, band) : bands.short_width[band];
        apply_position(left, right, ratio, intensity_position, start + w, 3, width);
      }
      if (first <= 12) {
        const uint32_t intensity_position = scalefactors[sf_base + 33 + w];
        apply_position(left, right, ratio, intensity_position, bands.short_start[12] + w, 3, bands.short_width[12]);
      }
    }
    if (mixed && long_part_free) {
      for (int32_t band = record.long_limit < 0 ? 0 : record.long_limit; band < layout.long_bands; ++band)
        apply_position(left, right, ratio, scalefactors[band], bands.long_start[band], 1, bands.long_width[band]);
    }
    return;
  }

  int32_t band = 0;
  if (record.long_limit >= 0) {
    while (band < 21 && bands.long_start[band + 1] <= record.long_limit) ++band;
    ++band;  // the band after the one that holds the last value
  }
  for (; band < 22; ++band) {
    const int32_t source = band < 21 ? band : 20;
    uint32_t intensity_position = scalefactors[source];
    if (record.preflag) intensity_position -= pretab[source];
    apply_position(left, right, ratio, intensity_position, bands.long_start[band], 1, bands.long_width[band]);
  }
}
