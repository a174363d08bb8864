// Layer II audio data: bit allocation, scale-factor selection, scale factors and the 12 groups
// of samples, written as two 18-slot halves of subband samples. The bit source is a parameter so
// that the frame's own bit reader and test-side readers can drive the same code.
#pragma once

#include <cstdint>

#include "layer2_tables.h"
#include "tables_layer2.h"

struct layer2_frame_layout {
  const layer2_alloc_entry* alloc_table = nullptr;  // sections of 2^nbal entries, one per subband
  uint32_t subband_limit = 0;
  uint32_t joint_bound = 0;  // never above subband_limit
  uint32_t channels = 1;
};

// Joint-stereo bound of a frame: 4 * (mode extension + 1) in joint stereo, else the limit;
// a bound above the table's limit leaves no shared subbands.
inline uint32_t layer2_joint_bound(uint32_t mode, uint32_t mode_extension, uint32_t subband_limit) {
  if (mode != 1) return subband_limit;
  const uint32_t bound = 4 * ((mode_extension & 3) + 1);
  return bound < subband_limit ? bound : subband_limit;
}

using layer2_halves = long double (*)[2][18][32];  // [half][channel][slot][subband]

template <class BitSource>
void layer2_decode_audio(const layer2_frame_layout& frame, BitSource& bits, layer2_halves out) {
  const uint32_t limit = frame.subband_limit, bound = frame.joint_bound;
  const uint32_t channels = frame.channels == 2 ? 2 : 1;
  const layer2_alloc_entry* section[32];
  int32_t allocation[32][2] = {};
  int32_t scale[32][2][3] = {};

  // Allocation: per channel below the bound, one value for both from the bound up.
  const layer2_alloc_entry* s = frame.alloc_table;
  for (uint32_t sb = 0; sb < limit; ++sb) {
    section[sb] = s;
    const int nbal = s[0].bits;
    if (sb < bound) {
      for (uint32_t ch = 0; ch < channels; ++ch) allocation[sb][ch] = static_cast<int32_t>(bits.read(nbal));
    } else {
      allocation[sb][0] = allocation[sb][1] = static_cast<int32_t>(bits.read(nbal));
    }
    s += 1u << nbal;
  }
  // Scale-factor selection, then the scale factors it describes.
  int32_t selection[32][2] = {};
  for (uint32_t sb = 0; sb < limit; ++sb)
    for (uint32_t ch = 0; ch < channels; ++ch)
      if (allocation[sb][ch]) selection[sb][ch] = static_cast<int32_t>(bits.read(2));
  for (uint32_t sb = 0; sb < limit; ++sb)
    for (uint32_t ch = 0; ch < channels; ++ch) {
      if (!allocation[sb][ch]) continue;
      int32_t* f = scale[sb][ch];
      switch (selection[sb][ch]) {
        case 0: f[0] = bits.read(6); f[1] = bits.read(6); f[2] = bits.read(6); break;
        case 1: f[0] = f[1] = bits.read(6); f[2] = bits.read(6); break;
        case 2: f[0] = f[1] = f[2] = bits.read(6); break;
        default: f[0] = bits.read(6); f[1] = f[2] = bits.read(6); break;
      }
    }

  for (int g = 0; g < 12; ++g) {
    const int part = g / 4, half = g / 6, slot0 = 3 * (g % 6);
    for (uint32_t sb = 0; sb < limit; ++sb) {
      const uint32_t shared = sb >= bound ? 1 : channels;
      // Class-factor indexes (grouped) or code values (ungrouped) of the three samples.
      for (uint32_t code_ch = 0; code_ch < shared; ++code_ch) {
        const int32_t a = allocation[sb][code_ch];
        const uint32_t targets = sb >= bound ? channels : 1;
        if (!a) {
          for (uint32_t t = 0; t < targets; ++t)
            for (int i = 0; i < 3; ++i) out[half][code_ch + t][slot0 + i][sb] = 0;
          continue;
        }
        const layer2_alloc_entry& e = section[sb][a];
        int32_t index[3] = {0, 0, 0};
        const bool grouped = e.descriptor > 0;
        int32_t code[3] = {0, 0, 0};
        if (grouped) {
          const int group = layer2_group_of(e.descriptor);
          const uint32_t c = bits.read(e.bits);
          if (group >= 0) {
            const int32_t* digits = layer2_group_table[group][c & (layer2_group_codes[group] - 1)];
            index[0] = digits[0];
            index[1] = digits[1];
            index[2] = digits[2];
          }
        } else {
          for (int i = 0; i < 3; ++i) code[i] = static_cast<int32_t>(bits.read(e.bits)) + e.descriptor;
        }
        for (uint32_t t = 0; t < targets; ++t) {
          const uint32_t ch = code_ch + t;
          const int32_t sf = scale[sb][ch][part];
          for (int i = 0; i < 3; ++i) {
            long double v;
            if (grouped) v = layer2_sample_factor[index[i]][sf];
            else v = static_cast<long double>(code[i]) * layer2_sample_factor[e.bits][sf];
            out[half][ch][slot0 + i][sb] = v;
          }
        }
      }
    }
    // Subbands from the table's limit up carry nothing: silence, as the standard decodes them.
    for (uint32_t ch = 0; ch < channels; ++ch)
      for (uint32_t sb = limit; sb < 32; ++sb)
        for (int i = 0; i < 3; ++i) out[half][ch][slot0 + i][sb] = 0;
  }
}
