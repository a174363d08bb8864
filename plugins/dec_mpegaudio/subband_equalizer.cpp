#include "subband_equalizer.h"

#include <cmath>
#include <numbers>

float eq_bin_gain[512];
float eq_subband_sum[32];
float eq_subband_gain[32];
float eq_fir[8][7];

uint32_t eq_bin_of(uint32_t band_hz) {
  // 64-bit product: a frequency of several MHz must not wrap into a low bin.
  const uint64_t bin = static_cast<uint64_t>(band_hz) * eq_bins / 22050;
  return bin < eq_bins ? static_cast<uint32_t>(bin) : eq_bins - 1;
}

// Spreads the band gains over the bins: linear steps between neighbouring bands, the first and
// the last gain held to the ends. Writes never pass the last bin, whatever order the bands come in.
static void spread_band_gains(uint32_t n, const uint32_t* band_hz, const float* g) {
  uint32_t next = 0;
  const uint32_t first_bin = eq_bin_of(band_hz[0]);
  while (next < first_bin) eq_bin_gain[next++] = g[0];
  uint32_t previous_bin = first_bin;
  for (uint32_t i = 1; i < n; ++i) {
    const uint32_t bin = eq_bin_of(band_hz[i]);
    const int64_t d = static_cast<int64_t>(bin) - previous_bin;
    if (d == 1) {
      if (next < eq_bins) eq_bin_gain[next++] = g[i];
    } else if (d >= 2) {
      for (int64_t m = 0; m < d && next < eq_bins; ++m)
        eq_bin_gain[next++] = static_cast<float>(((d - m) * g[i - 1] + m * g[i]) / d);
    }
    previous_bin = bin;
  }
  while (next < eq_bins) eq_bin_gain[next++] = g[n - 1];
}

void subband_equalizer_design_tables(uint32_t n, const uint32_t* band_hz, const float* band_gain) {
  spread_band_gains(n, band_hz, band_gain);
  for (float& s : eq_subband_sum) s = 0;
  for (uint32_t bin = 128; bin < eq_bins; ++bin) eq_subband_sum[bin / 16] += eq_bin_gain[bin];
  for (int k = 8; k < 32; ++k) eq_subband_gain[k] = eq_subband_sum[k] * 0.0625f;
  const double pi = std::numbers::pi;
  for (int k = 0; k < 8; ++k) {
    for (int l = 0; l < 7; ++l) {
      double sum = 0;
      for (int m = 0; m < 16; ++m) {
        // Odd subbands are spectrally reversed.
        const double bin_gain = eq_bin_gain[16 * k + ((k & 1) ? 15 - m : m)];
        sum += bin_gain * std::cos((m + 0.5) * l * pi / 16);
      }
      const double taper = std::cos(l * pi / 13);
      eq_fir[k][l] = static_cast<float>(taper * taper * (1.0 / 16) * sum);
    }
  }
}

void subband_equalizer_filter_half(long double* history, uint32_t& halves_seen, long double (*half)[18][32],
                                   uint32_t channels) {
  if (halves_seen < 3) ++halves_seen;
  const bool filter_runs = halves_seen >= 3;
  for (uint32_t c = 0; c < channels && c < 2; ++c) {
    for (int k = 0; k < 8; ++k) {
      long double* h = history + (c * 8 + k) * 38;
      for (int s = 0; s < 18; ++s) h[20 + s] = half[c][s][k];
      if (filter_runs) {
        const float* f = eq_fir[k];
        for (int s = 0; s < 18; ++s) {
          const long double* centre = h + 6 + s;
          // Accumulated in single precision: each partial sum is rounded to a float.
          float y = static_cast<float>(f[0] * centre[0]);
          for (int l = 1; l <= 6; ++l) {
            const long double pair = static_cast<float>(centre[l]) + centre[-l];
            y = static_cast<float>(y + f[l] * pair);
          }
          half[c][s][k] = y;
        }
      }
      for (int i = 0; i < 20; ++i) h[i] = h[18 + i];
    }
    for (int k = 8; k < 32; ++k) {
      const float gain = eq_subband_gain[k];
      if (gain == 1.0f) continue;
      for (int s = 0; s < 18; ++s) half[c][s][k] *= gain;
    }
  }
}
