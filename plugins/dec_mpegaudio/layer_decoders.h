// The layer decoders that the frame core dispatches to, and their table set-up.
#pragma once

#include <cstdint>

#include "layer2_tables.h"  // the layer II table set-up

struct mpeg_frame_decoder;

// Layer III: builds the band maps, ratio, slen, power, gain and filterbank tables.
void layer3_init();
// Decodes the frame that read_frame loaded: 0, 2 invalid side information, 3 missing reservoir.
int32_t layer3_decode(mpeg_frame_decoder& decoder, uint32_t channel_mode);

// Layer II: sets subband_limit, joint_bound and alloc_table from the parsed header.
void layer2_select_table(mpeg_frame_decoder& decoder);
// Decodes the frame into both halves of hybrid_output.
void layer2_decode(mpeg_frame_decoder& decoder);
