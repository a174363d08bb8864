// Output stage of one stream: equaliser, analyser and the 32-band polyphase synthesis that
// turns the frame's subband halves into interleaved float PCM at full scale 32768.
#pragma once

#include <cstdint>

#include "decoder_tables.h"
#include "exact_pair.h"
#include "extended.h"

// A bank holds rows 1..15 of its 17 in the 80-bit format, row i at 16 (i - 1); rows 0 and 16,
// read far more cheaply as exact pairs, lie behind the banks: [channel][bank][row 0, row 16][16
// columns].
constexpr uint32_t synth_bank_values = 15 * 16;
constexpr uint32_t synth_buffer_values = 4 * synth_bank_values;  // [channel][bank][rows 1..15][16 columns]
constexpr uint32_t synth_pair_row_values = 128;
constexpr uint32_t synth_buffer_bytes =
    static_cast<uint32_t>(extended_bytes(synth_buffer_values) + synth_pair_row_values * sizeof(exact_pair));
inline exact_pair* synth_pair_rows(extended* synth_buffer) {
  return reinterpret_cast<exact_pair*>(synth_buffer + synth_buffer_values);
}
constexpr uint32_t eq_history_count = 608;      // [channel][low subband][38]

struct synth_stage {
  hybrid_granule* hybrid;       // the frame's halves
  uint32_t halves;              // 2, or 1 for layer III at the lower rates
  uint32_t output_channels;     // 1 or 2
  extended* synth_buffer;       // synth_buffer_bytes: the banks, then the pair rows
  uint32_t synth_offset;        // ring column 0..15
  uint32_t analyzer_bands;      // 0 = off
  int32_t* analyzer_levels;     // the player's levels
  uint32_t eq_bands;            // 0 = equaliser off
  const uint32_t* eq_band_hz;   // the player's band frequencies
  const float* eq_band_gain;    // the player's band gains
  uint32_t eq_granules;         // halves since the equaliser history was cleared, 0..3
  extended* eq_history;         // eq_history_count
};

// Synthesis tables, built once with the other decoder tables.
extern const int32_t synth_window_int[17][16];  // D[j + 32n] x 65536 (generated)
// Each row of synth_window_int twice, as floats times the output gain (scale / 2 / 65536): the
// taps stay below 2^24 and the gain is a power of two, so they are exact, and the x87 multiplies
// by a float from memory in one instruction where an integer needs a conversion first.
extern float synth_window[17][32];
extern exact_pair synth_cos_tables[31];  // 1 / (2 cos((2k + 1) pi / 2n)) per length n, as exact pairs
extern float synth_zero;  // 0, defined apart so that the synthesis reads it from memory
void make_synth_tables(uint32_t scale);

synth_stage* synth_stage_create(hybrid_granule* hybrid);  // null when an allocation fails
void synth_stage_destroy(synth_stage* stage);

// Runs the frame's halves into out: halves x 576 x output_channels floats, interleaved.
void synth_granules(synth_stage& stage, float* out);

// One half through the filter bank; `offset_and_channels` = (synth_offset << 8) | channels.
// Returns out advanced past the 18 x 32 x channels samples written.
float* polyphase_synth(const hybrid_granule& half, uint32_t offset_and_channels, float* out,
                       extended* synth_buffer);

// V[1..15] of one slot's 32 subband samples into low[16 * (i - 1)], -V[33..47] into
// high[16 * (j - 1)]; the rows kept as exact pairs: V[0] = -V[32] (row 0 of both) goes to
// low_row0 and high_row0, -V[48] (row 16 of high) to high_row16.
void synth_matrixing(const extended* samples, extended* low, extended* high, exact_pair* low_row0,
                     exact_pair* high_row0, exact_pair* high_row16);
// The same in plain C++, the definition that synth_matrixing follows to the bit.
void synth_matrixing_reference(const extended* samples, extended* low, extended* high, exact_pair* low_row0,
                               exact_pair* high_row0, exact_pair* high_row16);
