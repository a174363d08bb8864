#include <cmath>
#include <numbers>

#include "synth_stage.h"

float synth_window[17][32];
exact_pair synth_cos_tables[31];
float synth_zero = 0;

void make_synth_tables(uint32_t scale) {
  const float gain = static_cast<float>(scale / 2) / 65536.0f;
  // The gain rides in the taps. It is a power of two (0.5 for the scale the decoder uses), so a
  // halved tap stays exact, and every product and sum of the window is exactly the one of the
  // integer taps times the gain: the samples do not change by a bit.
  for (int j = 0; j < 17; ++j)
    for (int n = 0; n < 32; ++n) synth_window[j][n] = static_cast<float>(synth_window_int[j][n & 15]) * gain;
  int index = 0;
  for (int d = 64; d >= 4; d /= 2)
    for (int k = 0; k < d / 4; ++k)
      synth_cos_tables[index++] = 1.0L / (2.0L * std::cos((2 * k + 1) * std::numbers::pi_v<extended> / d));
}
