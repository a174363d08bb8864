// Scale factors of one granule and channel: the MPEG-1 layout with its reuse between granules
// (scfsi) and the MPEG-2/2.5 layout of four groups with packed widths.
#include <cstring>

#include "frame_bit_reader.h"
#include "layer3.h"

namespace {

// Packed LSF scale-factor widths: bits 0-2, 3-5, 6-8, 9-11 the widths of groups 0..3, bits
// 12-14 the row of lsf_band_counts, bit 15 the pre-emphasis flag.
uint16_t lsf_slen[512];     // ordinary channel, by scalefac_compress
uint16_t lsf_slen_is[256];  // intensity channel, by scalefac_compress / 2

constexpr uint32_t raw_copy_distance = 78;  // a channel's raw copies lie this far behind its bytes

// Each width and the row must fit in three bits, or they would spill into the next field. The
// largest values the builder passes are 5 for both.
uint16_t pack_slen(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3, uint32_t row, uint32_t preflag) {
  return static_cast<uint16_t>(w0 | w1 << 3 | w2 << 6 | w3 << 9 | row << 12 | preflag << 15);
}

}  // namespace

void layer3_build_slen_tables() {
  for (uint32_t sfc = 0; sfc < 512; ++sfc) {
    // The index is split as a mixed-radix number: 399 gives 399 / 80 = 4, 79 / 16 = 4, 15 / 4 = 3
    // and 15 % 4 = 3.
    if (sfc < 400) {
      lsf_slen[sfc] = pack_slen(sfc / 80, (sfc % 80) / 16, (sfc % 16) / 4, sfc % 4, 0, 0);
    } else if (sfc < 500) {
      const uint32_t n = sfc - 400;
      lsf_slen[sfc] = pack_slen(n / 20, (n % 20) / 4, n % 4, 0, 1, 0);
    } else {
      // This range alone sets the pre-emphasis flag: 511 gives n = 11, hence widths 3 and 2 with
      // row 2.
      const uint32_t n = sfc - 500;
      lsf_slen[sfc] = pack_slen(n / 3, n % 3, 0, 0, 2, 1);
    }
  }
  for (uint32_t n = 0; n < 256; ++n) {
    if (n < 180) {
      lsf_slen_is[n] = pack_slen(n / 36, (n % 36) / 6, n % 6, 0, 3, 0);
    } else if (n < 244) {
      const uint32_t m = n - 180;
      lsf_slen_is[n] = pack_slen(m / 16, (m % 16) / 4, m % 4, 0, 4, 0);
    } else {
      const uint32_t m = n - 244;
      lsf_slen_is[n] = pack_slen(m / 3, m % 3, 0, 0, 5, 0);
    }
  }
}

void layer3_scalefactors_mpeg1(uint8_t* scalefactors, const granule_info& record) {
  const uint32_t w1 = slen_mpeg1[0][record.scalefac_compress & 15];
  const uint32_t w2 = slen_mpeg1[1][record.scalefac_compress & 15];
  uint8_t* sf = scalefactors;

  if (record.block_type == 2) {
    // A mixed block sends 8 long bands plus 3 short bands of 3 windows, 17 values; a pure short
    // block sends 6 short bands, 18 values. The last short band has no transmitted factor, so its
    // three windows are zeroed.
    const int first = record.mixed_block_flag ? 17 : 18;
    for (int i = 0; i < first; ++i) *sf++ = static_cast<uint8_t>(frame_bits_read(frame_bits, w1));
    for (int i = 0; i < 18; ++i) *sf++ = static_cast<uint8_t>(frame_bits_read(frame_bits, w2));
    for (int i = 0; i < 3; ++i) *sf++ = 0;
    return;
  }

  uint8_t* raw = scalefactors + raw_copy_distance;
  struct group {
    int first, last;
    uint32_t width, scfsi_bit;
  };
  const group groups[4] = {{0, 5, w1, 8}, {6, 10, w1, 4}, {11, 15, w2, 2}, {16, 20, w2, 1}};
  for (int g = 0; g < 4; ++g) {
    const group& gr = groups[g];
    const bool reuse = (record.scfsi & gr.scfsi_bit) != 0;
    for (int b = gr.first; b <= gr.last; ++b) {
      if (reuse) {
        // Bands 0 to 10 still hold the earlier granule's values, but bands 11 to 20 may have had
        // pretab added in place. Without the raw copy, a 3 in band 20 would become 5, then 7 in a
        // second granule with preflag set. Reused groups consume no bits.
        if (g >= 2) sf[b] = raw[b];
        continue;
      }
      const uint8_t value = static_cast<uint8_t>(frame_bits_read(frame_bits, gr.width));
      sf[b] = value;
      if (g >= 2) raw[b] = value;
    }
  }
  if (record.preflag)
    for (int b = 11; b <= 20; ++b) sf[b] = static_cast<uint8_t>(sf[b] + pretab[b]);
  sf[21] = 0;
}

void layer3_scalefactors_lsf(uint8_t* scalefactors, granule_info& record, bool intensity_channel) {
  // The intensity table drops the low bit of scalefac_compress, which layer3_intensity_stereo uses
  // to choose the ratio table.
  const uint32_t slen = intensity_channel ? lsf_slen_is[(record.scalefac_compress >> 1) & 255]
                                          : lsf_slen[record.scalefac_compress & 511];
  // Stored in the record because layer3_intensity_stereo subtracts pretab again when it is set.
  record.preflag = (slen >> 15) & 1;
  const uint32_t kind = record.block_type == 2 ? (record.mixed_block_flag ? 2 : 1) : 0;
  const uint8_t* counts = lsf_band_counts[kind][(slen >> 12) & 7];
  // pretab is indexed by long band and has 22 entries, so it cannot serve the window-by-window
  // order of short blocks.
  const bool add_pretab = kind == 0 && record.preflag;

  uint32_t at = 0;
  for (uint32_t g = 0; g < 4; ++g) {
    const uint32_t width = (slen >> (3 * g)) & 7;
    for (uint32_t i = 0; i < counts[g]; ++i, ++at) {
      uint32_t value = frame_bits_read(frame_bits, width);
      if (add_pretab) value += pretab[at];
      scalefactors[at] = static_cast<uint8_t>(value);
    }
  }
  const uint32_t zeros = kind == 0 ? 1 : (kind == 1 ? 3 : 5);
  std::memset(scalefactors + at, 0, zeros);
}
