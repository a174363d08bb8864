// Layer III side information of MPEG-1 and of MPEG-2/2.5 frames. Everything a kernel would
// otherwise look up per band is resolved here: the band map, the gain slot of the global gain
// (with the mid/side factor folded in), the subblock gains in scale-factor steps.
#include "frame_bit_reader.h"
#include "layer3.h"

namespace {

constexpr uint32_t max_big_values = 288;
constexpr uint32_t rate_8000 = 8;

uint32_t read(uint32_t bits) { return frame_bits_read(frame_bits, bits); }

// Region boundaries of a granule without window switching, in pairs. region0_count +
// region1_count + 2 can reach 24 while long_start has 23 entries: the index stops at 22 (576).
void long_region_bounds(granule_info& record, uint32_t region0_count, uint32_t region1_count, uint32_t sfreq_index) {
  const int32_t* long_start = band_tables[sfreq_index].long_start;
  uint32_t first = region0_count + 1, second = region0_count + region1_count + 2;
  if (first > 22) first = 22;
  if (second > 22) second = 22;
  record.region_pairs[0] = static_cast<uint32_t>(long_start[first]) / 2;
  record.region_pairs[1] = static_cast<uint32_t>(long_start[second]) / 2;
}

// First region of an LSF granule with window switching: the first three short bands (nine band
// windows) of a short block, the first eight long bands otherwise. At 8000 Hz the bands are twice
// as wide as at the other LSF rates, so both boundaries move up.
uint32_t lsf_first_region_pairs(uint32_t block_type, uint32_t sfreq_index) {
  if (block_type == 2) return sfreq_index == rate_8000 ? 36 : 18;
  return sfreq_index == rate_8000 ? 54 : 27;
}

void read_subblock_gains(granule_info& record) {
  for (uint32_t w = 0; w < 3; ++w) record.subblock_gain[w] = read(3);
}

// The 3-bit fields become scale-factor steps once scalefac_scale is known.
void scale_subblock_gains(granule_info& record) {
  const uint32_t step = record.scalefac_scale ? 2 : 4;
  for (uint32_t w = 0; w < 3; ++w) record.subblock_gain[w] *= step;
}

// Sets band_map / band_map_long, gain_row and gain_value_row from the fields already read.
void layer3_granule_pointers(granule_info& record, uint32_t ms_stereo, uint32_t sfreq_index) {
  record.band_map_long = shared_tables.band_map_long + sfreq_index * band_map_long_stride;
  record.band_map = nullptr;
  if (record.block_type == 2) {
    record.band_map = record.mixed_block_flag
                          ? shared_tables.band_map_mixed + sfreq_index * band_map_mixed_entries
                          : shared_tables.band_map_short + sfreq_index * band_map_short_entries;
  }
  const uint32_t d = 256 + 2 * (ms_stereo ? 1 : 0) - record.global_gain;
  const uint32_t table = record.scalefac_scale ? 1 : 0;
  const uint32_t slot = gain_slot(table, d);
  record.gain_row = shared_tables.gain_table[table] + slot;
  record.gain_value_row = shared_tables.gain_value_table[table] + slot * gain_values_per_slot + 16;
}

// One granule and channel from part2_3_length on; 0, or 2 when big_values exceeds 288. The two
// layouts differ in the width of scalefac_compress, in the preflag bit (LSF granules have none:
// their scale-factor reader sets it) and in the first region of a window-switching granule.
int32_t read_granule(granule_info& record, bool lsf, uint32_t ms_stereo, uint32_t sfreq_index) {
  record.part2_3_length = read(12);
  const uint32_t big_values = read(9);
  if (big_values > max_big_values) return 2;
  record.global_gain = read(8);
  record.scalefac_compress = read(lsf ? 9 : 4);
  const uint32_t window_switching_flag = read(1);
  if (window_switching_flag) {
    record.block_type = read(2);
    record.mixed_block_flag = read(1);
    record.table_select[0] = read(5);
    record.table_select[1] = read(5);
    record.table_select[2] = 0;
    read_subblock_gains(record);
    record.region_pairs[0] = lsf ? lsf_first_region_pairs(record.block_type, sfreq_index) : 18;
    record.region_pairs[1] = 288;
  } else {
    for (uint32_t r = 0; r < 3; ++r) record.table_select[r] = read(5);
    const uint32_t region0_count = read(4);
    const uint32_t region1_count = read(3);
    record.block_type = 0;
    record.mixed_block_flag = 0;
    record.subblock_gain[0] = record.subblock_gain[1] = record.subblock_gain[2] = 0;
    long_region_bounds(record, region0_count, region1_count, sfreq_index);
  }
  record.preflag = lsf ? 0 : read(1);
  record.scalefac_scale = read(1);
  record.count1table_select = read(1);
  scale_subblock_gains(record);
  record.region_pairs[2] = big_values;
  layer3_granule_pointers(record, ms_stereo, sfreq_index);
  region_lengths(record);
  return 0;
}

}  // namespace

int32_t layer3_side_info_mpeg1(granule_info (*records)[2], uint32_t channels, uint32_t ms_stereo,
                               uint32_t sfreq_index) {
  [[maybe_unused]] const uint32_t private_bits = read(channels == 1 ? 5 : 3);
  for (uint32_t ch = 0; ch < channels; ++ch) {
    records[0][ch].scfsi = 0;
    records[1][ch].scfsi = read(4);
  }
  for (uint32_t gr = 0; gr < 2; ++gr) {
    for (uint32_t ch = 0; ch < channels; ++ch) {
      if (read_granule(records[gr][ch], false, ms_stereo, sfreq_index) != 0) return 2;
    }
  }
  return 0;
}

int32_t layer3_side_info_lsf(granule_info (*records)[2], uint32_t channels, uint32_t ms_stereo,
                             uint32_t sfreq_index) {
  [[maybe_unused]] const uint32_t private_bits = read(channels);
  for (uint32_t ch = 0; ch < channels; ++ch) {
    records[0][ch].scfsi = 0;
    if (read_granule(records[0][ch], true, ms_stereo, sfreq_index) != 0) return 2;
  }
  return 0;
}
