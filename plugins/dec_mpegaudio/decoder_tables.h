// Module-wide tables and work buffers: built by the first frame decoder, freed at deinit.
#pragma once

#include <cstdint>

#include "extended.h"

// One band window of a layer III band map.
struct band_map_entry {
  int32_t pairs;      // value pairs in this band window
  int32_t offset;     // index of its first value in the channel's array
  int32_t window;     // 0..2 short window, 3 long band
  int32_t band_next;  // band number plus one
};

constexpr uint32_t sampling_frequencies = 9;
constexpr uint32_t band_map_long_stride = 32;   // per rate; 22 used
constexpr uint32_t band_map_short_entries = 39;
constexpr uint32_t band_map_mixed_entries = 38;

constexpr uint32_t pow43_entries = 8192;
constexpr uint32_t gain_slots = 512;
constexpr uint32_t gain_values_per_slot = 32;
constexpr uint32_t spectrum_values = 1280;       // 2 channels x 576, and spare
constexpr uint32_t hybrid_output_values = 2432;  // 2 granules x 2 channels x 576, and spare

// One granule (or layer II half) of subband samples: [channel][slot][subband].
using hybrid_granule = extended[2][18][32];

struct decoder_tables {
  bool built;
  band_map_entry* band_map_mixed;  // [rate][band_map_mixed_entries]
  band_map_entry* band_map_short;  // [rate][band_map_short_entries]
  int32_t* band_map_long;          // [rate][band_map_long_stride]
  extended* pow43_table;           // (15 + k)^(4/3)
  extended* gain_table[2];         // [scalefac_scale][slot]
  extended* gain_value_table[2];   // [scalefac_scale][slot * 32 + 16 + v]
  extended (*spectrum)[576];       // requantised values of one granule, [channel][value]
  hybrid_granule* hybrid_output;   // [granule]
};

extern decoder_tables shared_tables;

int decoder_tables_init();   // 1 when the tables exist, 0 after a failure (nothing left allocated)
void decoder_tables_free();
