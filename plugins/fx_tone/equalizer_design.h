// The equaliser's filter design, shared by creation and the build.
#ifndef ZINTARO_FX_TONE_EQUALIZER_DESIGN_H
#define ZINTARO_FX_TONE_EQUALIZER_DESIGN_H

#include "tone_equalizer.h"

namespace zintaro::tone {

// The module-wide factorials 0! .. 15! and I0 of the Kaiser parameter; always the same values.
void init_design_tables();
// The W windowed taps centred on (W - 1)/2, then zeros up to N.
void design_taps(float* taps, const ToneEqualizer& eq, const float* gains, float sample_rate);

}  // namespace zintaro::tone

#endif
