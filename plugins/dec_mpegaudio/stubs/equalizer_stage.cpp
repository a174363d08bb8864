// Stands in for the equaliser's stage glue until it lands: the equaliser passes everything.
#include "equalizer_stage.h"

void subband_equalizer_design(synth_stage&) {}
void subband_equalizer_apply(synth_stage&, hybrid_granule&) {}
int eq_history_alloc(synth_stage& stage) {
  stage.eq_granules = 0;
  return 1;
}
void eq_history_free(synth_stage&) {}
void eq_history_clear(synth_stage& stage) { stage.eq_granules = 0; }
