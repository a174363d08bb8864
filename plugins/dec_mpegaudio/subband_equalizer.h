// Graphic equaliser working on the subband samples of each half-frame, before the synthesis:
// subbands 8..31 take one gain each, subbands 0..7 a 13-tap linear-phase filter along time.
#pragma once

#include <cstdint>

// Design tables, shared by every open stream: the last design sets the response of all of them.
extern float eq_bin_gain[512];      // band gains over 512 equal bins covering 0..22050 Hz
extern float eq_subband_sum[32];    // sums of the 16 bins of subbands 8..31
extern float eq_subband_gain[32];   // mean bin gain of subbands 8..31
extern float eq_fir[8][7];          // centre tap and taps +-1..+-6 for subbands 0..7

constexpr uint32_t eq_bins = 512;
constexpr uint32_t eq_history_values = 2 * 8 * 38;  // per channel and low subband: 20 old + 18 new

// Bin of a band frequency; 22050 Hz or more takes the top bin.
uint32_t eq_bin_of(uint32_t band_hz);

// Rebuilds the design tables from `band_count` (> 0) bands.
void subband_equalizer_design_tables(uint32_t band_count, const uint32_t* band_hz, const float* band_gain);

// Equalises one half (channels x 18 slots x 32 subbands, in place) with one stream's history.
// `halves_seen` counts the halves since the history was cleared (0..3); the low subbands are
// filtered from the third half on.
void subband_equalizer_filter_half(long double* history, uint32_t& halves_seen, long double (*half)[18][32],
                                   uint32_t channels);
