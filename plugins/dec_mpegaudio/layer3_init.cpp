// Band maps of the Huffman kernels, built once for every sampling frequency, and the start-up
// sequence of all layer III tables.
#include <cstring>

#include "layer3.h"
#include "layer_decoders.h"

namespace {

constexpr uint32_t rate_8000 = 8;

void build_long_map(int32_t* map, const band_table& bands) {
  std::memset(map, 0, band_map_long_stride * sizeof(int32_t));
  for (int b = 0; b < 22; ++b) map[b] = bands.long_width[b] / 2;
}

// Short windows of bands first_band..12, interleaved by window, starting at value `start`. A
// mixed block's bands take their lines per window from mixed_short_width.
band_map_entry* append_short_bands(band_map_entry* out, uint32_t sfreq_index, bool mixed, int first_band,
                                   int32_t start) {
  int32_t s = start;
  for (int b = first_band; b < 13; ++b) {
    const int32_t width = mixed ? mixed_short_width(sfreq_index, b) : band_tables[sfreq_index].short_width[b];
    for (int w = 0; w < 3; ++w) *out++ = {width / 2, s + w, w, b + 1};
    s += 3 * width;
  }
  return out;
}

// The long part covers the first 36 values in every version: 8 long bands in MPEG-1, 6 in
// MPEG-2/2.5, 3 at 8000 Hz, where the short windows then resume at line 12 (the tail of short
// band 1 and all of band 2, read as one band).
void build_mixed_map(band_map_entry* map, const band_table& bands, uint32_t sfreq_index) {
  std::memset(map, 0, band_map_mixed_entries * sizeof(band_map_entry));
  const mixed_layout layout = mixed_block_layout(sfreq_index);
  band_map_entry* out = map;
  int32_t start = 0;
  for (int b = 0; b < layout.long_bands; ++b) {
    *out++ = {bands.long_width[b] / 2, start, 3, b + 1};
    start += bands.long_width[b];
  }
  append_short_bands(out, sfreq_index, true, layout.first_short_band, start);
}

}  // namespace

const uint8_t pretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};

mixed_layout mixed_block_layout(uint32_t sfreq_index) {
  if (sfreq_index < 3) return {8, 3};
  if (sfreq_index == rate_8000) return {3, 2};
  return {6, 3};
}

int32_t mixed_short_start(uint32_t sfreq_index, int32_t band) {
  if (sfreq_index == rate_8000 && band == 2) return 36;
  return band_tables[sfreq_index].short_start[band];
}

int32_t mixed_short_width(uint32_t sfreq_index, int32_t band) {
  if (sfreq_index == rate_8000 && band == 2) return band_tables[sfreq_index].short_start[3] / 3 - 12;
  return band_tables[sfreq_index].short_width[band];
}

void layer3_build_band_maps() {
  for (uint32_t r = 0; r < sampling_frequencies; ++r) {
    const band_table& bands = band_tables[r];
    build_long_map(shared_tables.band_map_long + r * band_map_long_stride, bands);
    append_short_bands(shared_tables.band_map_short + r * band_map_short_entries, r, false, 0, 0);
    build_mixed_map(shared_tables.band_map_mixed + r * band_map_mixed_entries, bands, r);
  }
}

void layer3_init() {
  layer3_build_stereo_tables();
  layer3_build_band_maps();
  layer3_build_slen_tables();
  layer3_pow_tables();
  layer3_huffman_tables();
  layer3_hybrid_tables();
}
