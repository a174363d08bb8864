/*
 * Runs a frame's halves in order through the optional equaliser and analyser into the polyphase
 * synthesis. The equaliser goes first, so the analyser sees its result. The stage frees its own
 * buffers, while the hybrid halves stay the caller's.
 */
#include "synth_stage.h"

#include "common/mem.h"
#include "equalizer_stage.h"
#include "level_analyser.h"

synth_stage* synth_stage_create(hybrid_granule* hybrid) {
  auto* stage = static_cast<synth_stage*>(mem_calloc(1, sizeof(synth_stage)));
  if (stage == nullptr) return nullptr;
  stage->synth_buffer = static_cast<extended*>(mem_calloc(1, synth_buffer_bytes));
  if (stage->synth_buffer == nullptr || !eq_history_alloc(*stage)) {
    synth_stage_destroy(stage);
    return nullptr;
  }
  stage->synth_offset = 1;
  stage->hybrid = hybrid;
  return stage;
}

void synth_stage_destroy(synth_stage* stage) {
  if (stage == nullptr) return;
  mem_free(stage->synth_buffer);
  eq_history_free(*stage);
  mem_free(stage);
}

void synth_granules(synth_stage& stage, float* out) {
  for (uint32_t h = 0; h < stage.halves; ++h) {
    hybrid_granule& half = stage.hybrid[h];
    if (stage.eq_bands != 0) subband_equalizer_apply(stage, half);
    if (stage.analyzer_bands != 0 && stage.analyzer_levels != nullptr)
      analyzer_update(half, stage.output_channels, stage.analyzer_bands, stage.analyzer_levels);
    out = polyphase_synth(half, (stage.synth_offset << 8) | stage.output_channels, out, stage.synth_buffer);
    // Steps the 16-column ring back by 18, a net 2: 1 becomes 15, then 13. The unsigned wrap and
    // the mask keep it in 0..15.
    stage.synth_offset = (stage.synth_offset - 18) & 15;
  }
}
