// Layer III decoding inside the frame decoder: the tables built once at start-up, the side
// information and scale-factor readers, the Huffman-and-requantisation kernels, stereo
// processing and the hybrid filterbank. layer_decoders.h holds the two entry points that the
// frame core calls (layer3_init, layer3_decode).
#pragma once

#include <cstdint>

#include "decoder_tables.h"
#include "exact_pair.h"
#include "extended.h"
#include "granule_info.h"
#include "overlap_store.h"
#include "tables_layer3.h"

// ---- tables built by layer3_init -------------------------------------------------------------

// Intensity-stereo ratios, [table][position]: tables 0/1 left/right, 2/3 the same times sqrt(2)
// for mid/side frames. MPEG-1 positions are 4-bit; LSF positions reach 31 (5-bit scale factors),
// so the LSF rows hold 32 entries computed by the same rule.
constexpr uint32_t is_positions_mpeg1 = 16;
constexpr uint32_t is_positions_lsf = 32;
extern extended is_ratio_mpeg1[4][is_positions_mpeg1];
extern extended is_ratio_lsf[4][2][is_positions_lsf];  // [table][intensity scale][position]

// Slot of gain index e (gain 2^((46 - e) / 4)) in the gain tables of scalefac_scale 0 and 1:
// (e mod 2) * 256 + e / 2 and (e mod 4) * 128 + e / 4, so that one slot further is one
// scale-factor step (2 or 4 indexes) further. Every index below gain_slots has its own slot.
constexpr uint32_t gain_slot(uint32_t scalefac_scale, uint32_t e) {
  return scalefac_scale ? (e % 4) * 128 + e / 4 : (e % 2) * 256 + e / 2;
}

extern const uint8_t pretab[22];

// Long bands that form the long part of a mixed block, and the first short band after them.
// MPEG-1: 8 long bands, short bands from 3. MPEG-2/2.5: the first 36 values, long bands 0-5
// (0-2 at 8000 Hz, where the short windows go on from line 12, inside short band 1, counted as
// band 2 here), short bands from 3 (2 at 8000 Hz).
struct mixed_layout {
  int32_t long_bands;
  int32_t first_short_band;
};
mixed_layout mixed_block_layout(uint32_t sfreq_index);

// Short bands of a mixed block, for intensity stereo: first value of short band `band` in
// window 0 and its lines per window. At 8000 Hz the first short band of a mixed block starts at
// line 12; a plain short block keeps the short band table there.
int32_t mixed_short_start(uint32_t sfreq_index, int32_t band);
int32_t mixed_short_width(uint32_t sfreq_index, int32_t band);

void layer3_build_band_maps();
void layer3_build_stereo_tables();
void layer3_build_slen_tables();
void layer3_pow_tables();
void layer3_huffman_tables();  // the first-level lookups over the code trees
void layer3_hybrid_tables();
void imdct_tables();  // the constants of the fast transforms, called by layer3_hybrid_tables

// ---- side information and scale factors ------------------------------------------------------

// Read the side information after main_data_begin into records[granule][channel]; 0, or 2 when
// a big_values field exceeds 288.
int32_t layer3_side_info_mpeg1(granule_info (*records)[2], uint32_t channels, uint32_t ms_stereo,
                               uint32_t sfreq_index);
int32_t layer3_side_info_lsf(granule_info (*records)[2], uint32_t channels, uint32_t ms_stereo,
                             uint32_t sfreq_index);

// Read one granule/channel's scale factors at the frame bit reader into its 39 bytes.
void layer3_scalefactors_mpeg1(uint8_t* scalefactors, const granule_info& record);
void layer3_scalefactors_lsf(uint8_t* scalefactors, granule_info& record, bool intensity_channel);

// ---- Huffman decoding and requantisation -----------------------------------------------------

// Each kernel decodes one granule/channel from the frame bit reader's position and leaves that
// position at part2_start + part2_3_length. The mid/side kernels get channel 0's array and write
// channel 1's array, the 576 values after it, too.
void layer3_huffman_dequant_long(extended* values, const uint8_t* scalefactors, granule_info& record,
                                 uint32_t part2_start);
void layer3_huffman_dequant_long_ms(extended* values, const uint8_t* scalefactors, granule_info& record,
                                    uint32_t part2_start);
void layer3_huffman_dequant_short(extended* values, const uint8_t* scalefactors, granule_info& record,
                                  uint32_t part2_start);
void layer3_huffman_dequant_short_ms(extended* values, const uint8_t* scalefactors, granule_info& record,
                                     uint32_t part2_start);
void layer3_huffman_dequant_short_is(extended* values, const uint8_t* scalefactors, granule_info& record,
                                     uint32_t part2_start);
void layer3_huffman_dequant_short_ms_is(extended* values, const uint8_t* scalefactors, granule_info& record,
                                        uint32_t part2_start);

// ---- stereo ----------------------------------------------------------------------------------

// Intensity stereo over both channels' arrays (channel 1's follows channel 0's), driven by
// channel 1's scale factors (the positions) and record.
void layer3_intensity_stereo(extended* values, const uint8_t* scalefactors, const granule_info& record,
                             uint32_t sfreq_index, uint32_t ms_stereo, uint32_t lsf);

// ---- hybrid filterbank -----------------------------------------------------------------------

constexpr uint32_t alias_pairs = 8;
extern exact_pair alias_cs[alias_pairs];
extern exact_pair alias_ca[alias_pairs];
// Window rows by block type, even and odd subbands, as exact pairs (exact_pair.h).
extern exact_pair hybrid_window[4][36];
extern exact_pair hybrid_window_odd[4][36];

// Alias reduction over the boundaries of subbands 0..subbands-1, fused with the pre-additions
// of the 36-point transform of those subbands: inputs[18 * sb + k] becomes line k of subband sb
// after both, the input of imdct_long_block.
void layer3_antialias(const extended* values, uint32_t subbands, exact_pair* inputs);

// Windowed transform of one subband's 18 inputs (36 values z, of which a short block's z[0..5]
// and z[30..35] are zero), overlap-added: output[s * stride] = z[s] + previous[s] and
// next[s] = z[18 + s]. The window row carries the factors the fast transforms leave out. The
// long transform takes its lines after the pre-additions (layer3_antialias).
void imdct_long_block(const exact_pair* input, const exact_pair* window, const exact_pair* previous, exact_pair* next,
                      extended* output, uint32_t output_stride);
void imdct_short_block(const extended* input, const exact_pair* window, const exact_pair* previous, exact_pair* next,
                       extended* output, uint32_t output_stride);

// Alias reduction, transform, window and overlap-add of one channel's granule into its
// [18][32] output block.
void layer3_hybrid(extended* values, extended (*output)[32], overlap_channel& overlap, const granule_info& record);

// Mono mix of two channels whose block types differ: each channel is transformed with its own
// block type and half the sum of both is overlap-added with channel 0's store.
void layer3_hybrid_mix(extended* values0, extended* values1, extended (*output)[32], overlap_channel& overlap,
                       const granule_info& record0, const granule_info& record1);
