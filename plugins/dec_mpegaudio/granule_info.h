// Layer III side information of one granule and channel, and the shared scratch records of
// the frame being decoded.
#pragma once

#include <cstdint>

#include "extended.h"

struct band_map_entry;

struct granule_info {
  uint32_t scfsi;               // MPEG-1 scale-factor selection bits (granule-1 record)
  uint32_t part2_3_length;      // bits of scale factors and Huffman data
  uint32_t scalefac_compress;   // 4 bits (MPEG-1) or 9 bits (LSF)
  uint32_t block_type;          // 0 normal, 1 start, 2 short, 3 stop
  uint32_t mixed_block_flag;
  uint32_t table_select[3];     // Huffman tables of regions 0, 1, 2
  int32_t max_band[3];          // per short window: one more than the highest nonzero band
  int32_t long_limit;           // last nonzero value (long), or long bands in use (mixed)
  int32_t max_subband;          // 18-value subbands the filterbank transforms, 1..32
  uint32_t region_pairs[3];     // value pairs per region (boundaries and big_values on entry)
  uint32_t count1_limit;        // most quadruples of the count1 region
  uint32_t preflag;
  uint32_t count1table_select;  // 0 table A, 1 table B
  uint32_t subblock_gain[3];    // short windows' gain offsets in scale-factor steps
  const extended* gain_row;        // slot of the granule's gain in its gain_table
  const extended* gain_value_row;  // value-0 entry of that slot in its gain_value_table
  const band_map_entry* band_map;  // short or mixed blocks
  const int32_t* band_map_long;    // long blocks: band widths in pairs
  uint32_t global_gain;
  uint32_t scalefac_scale;
};

// The records of the frame being decoded, [granule][channel]; every frame refills them.
extern granule_info granule_records[2][2];

// 39 scale-factor bytes per channel, then per channel 39 bytes of raw MPEG-1 copies.
constexpr uint32_t scalefactor_buffer_bytes = 156;
extern uint8_t scalefactor_buffer[scalefactor_buffer_bytes];

// Turns the region boundaries and big_values held in region_pairs into region lengths whose
// sum is big_values, and sets count1_limit.
void region_lengths(granule_info& record);
