// The equaliser as the output stage drives it, over one stream's synth_stage.
#pragma once

#include "synth_stage.h"

void subband_equalizer_design(synth_stage& stage);  // rebuilds the shared design from the stage's bands
void subband_equalizer_apply(synth_stage& stage, hybrid_granule& half);
int eq_history_alloc(synth_stage& stage);  // 1, or 0 when the allocation fails
void eq_history_free(synth_stage& stage);
void eq_history_clear(synth_stage& stage);
