// The equaliser and its history as one stream's output stage holds them.
#include "equalizer_stage.h"

#include <cstdlib>

#include "subband_equalizer.h"

static_assert(eq_history_count == eq_history_values, "one history layout for stage and filter");

void subband_equalizer_design(synth_stage& stage) {
  // Without bands no tables are designed; only the granule count goes back to zero.
  if (stage.eq_bands == 0) {
    stage.eq_granules = 0;
    return;
  }
  subband_equalizer_design_tables(stage.eq_bands, stage.eq_band_hz, stage.eq_band_gain);
}

void subband_equalizer_apply(synth_stage& stage, hybrid_granule& half) {
  subband_equalizer_filter_half(stage.eq_history, stage.eq_granules, half, stage.output_channels);
}

// The history starts as silence. Returns 0 when memory runs out, with eq_history left null.
int eq_history_alloc(synth_stage& stage) {
  stage.eq_history = static_cast<extended*>(std::calloc(eq_history_count, sizeof(extended)));
  stage.eq_granules = 0;
  return stage.eq_history ? 1 : 0;
}

void eq_history_free(synth_stage& stage) {
  std::free(stage.eq_history);
  // Null makes a second free harmless and tells eq_history_clear that there is no buffer.
  stage.eq_history = nullptr;
}

// Forgets the past signal but keeps the buffer, so the stream can go on without a new allocation.
void eq_history_clear(synth_stage& stage) {
  if (stage.eq_history)
    for (uint32_t i = 0; i < eq_history_count; ++i) stage.eq_history[i] = 0;
  stage.eq_granules = 0;
}
