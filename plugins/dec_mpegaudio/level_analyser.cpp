#include "level_analyser.h"

#include <cmath>

// The new level in the signed 32-bit range: damaged streams can carry huge values.
static int32_t clamp_level(long double x) {
  if (std::isnan(x)) return 0;
  if (x >= 2147483647.0L) return INT32_MAX;
  if (x <= -2147483648.0L) return INT32_MIN;
  return static_cast<int32_t>(std::nearbyint(x));  // nearest, ties to even
}

void analyzer_update(const long double (*half)[18][32], uint32_t channels, uint32_t band_count, int32_t* levels) {
  if (band_count > analyzer_max_bands) band_count = analyzer_max_bands;
  if (channels > 2) channels = 2;
  for (uint32_t k = 0; k < band_count; ++k) {
    long double sum = 0;
    for (uint32_t c = 0; c < channels; ++c)
      for (int s = 0; s < 18; ++s) sum += std::fabs(half[c][s][k]);
    // The old level decays by half (as an unsigned value) before the new sum is added.
    const uint32_t decayed = static_cast<uint32_t>(levels[k]) >> 1;
    levels[k] = clamp_level(6800.0L * sum + decayed);
  }
}
