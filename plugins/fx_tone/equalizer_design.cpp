// The filter design: a sum of gain-weighted ideal band-passes under a Kaiser window.
#include <algorithm>
#include <cmath>
#include <vector>

#include "equalizer_design.h"

namespace zintaro::tone {

namespace {

float factorial_table[16];
float kaiser_i0_alpha = 1.0f;

struct paramlist_entry {
  float lower_edge;
  float upper_edge;
  float gain;
};

using paramlist = std::vector<paramlist_entry>;

// Entry i runs from edge i - 1 (0 for the first) to edge i; the last runs up to the rate itself,
// so the last edge bounds no band.
paramlist make_paramlist(const float* edges, const float* gains, int32_t count, float sample_rate) {
  paramlist bands(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    bands[i].lower_edge = i == 0 ? 0.0f : edges[i - 1];
    bands[i].upper_edge = i == count - 1 ? sample_rate : edges[i];
    bands[i].gain = gains[i];
  }
  return bands;
}

double sinc(double x) { return x == 0 ? 1.0 : std::sin(x) / x; }

float ideal_lowpass(int32_t n, float f, float fs) {
  return static_cast<float>((2.0 * f / fs) * sinc(2.0 * M_PI * f * n / fs));
}

float unit_impulse(int32_t n) { return n == 0 ? 1.0f : 0.0f; }

float paramlist_tap(int32_t n, const paramlist& bands, float fs) {
  const int32_t count = static_cast<int32_t>(bands.size());
  int32_t last = count - 1;  // the band that reaches half the rate
  for (int32_t i = 1; i < count; ++i) {
    if (bands[i].upper_edge >= fs / 2) {
      last = i;
      break;
    }
  }
  float sum = bands[0].gain * ideal_lowpass(n, bands[0].upper_edge, fs);
  for (int32_t i = 1; i < last; ++i) {
    const float pass = ideal_lowpass(n, bands[i].upper_edge, fs) - ideal_lowpass(n, bands[i - 1].upper_edge, fs);
    sum = sum + bands[i].gain * pass;
  }
  return sum + bands[last].gain * (unit_impulse(n) - ideal_lowpass(n, bands[last - 1].upper_edge, fs));
}

}  // namespace

void init_design_tables() {
  float product = 1.0f;
  factorial_table[0] = 1.0f;
  for (int i = 1; i < 16; ++i) factorial_table[i] = product = product * static_cast<float>(i);
  kaiser_i0_alpha = bessel_i0(kaiser_alpha(KAISER_ATTENUATION_DB));
}

float kaiser_alpha(float a) {
  if (a <= 21.0f) return 0.0f;
  if (a <= 50.0f) return static_cast<float>(0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0));
  return static_cast<float>(0.1102 * (a - 8.7));
}

// Fifteen terms after the leading 1, no convergence test.
float bessel_i0(float x) {
  const float h = x / 2;
  double sum = 1.0, power = 1.0;
  for (int k = 1; k <= 15; ++k) {
    power *= h;
    const double term = power / factorial_table[k];
    sum += term * term;
  }
  return static_cast<float>(sum);
}

float kaiser_window(float n, int32_t window_length) {
  const double half_span = window_length - 1.0;
  // Rounding must not make the radicand negative at the end taps.
  const double radicand = std::max(0.0, 1.0 - 4.0 * n * n / (half_span * half_span));
  const float argument = static_cast<float>(kaiser_alpha(KAISER_ATTENUATION_DB) * std::sqrt(radicand));
  return bessel_i0(argument) / kaiser_i0_alpha;
}

float band_tap(int32_t n, const float* edges, const float* gains, int32_t band_count, float sample_rate) {
  return paramlist_tap(n, make_paramlist(edges, gains, band_count, sample_rate), sample_rate);
}

// Writes the W windowed taps centred on (W - 1)/2 and zeros up to N into `taps`.
void design_taps(float* taps, const ToneEqualizer& eq, const float* gains, float sample_rate) {
  const paramlist bands = make_paramlist(eq.band_edges, gains, eq.band_count, sample_rate);
  const int32_t centre = (eq.window_length - 1) / 2;
  for (int32_t i = 0; i < eq.window_length; ++i) {
    const int32_t n = i - centre;
    taps[i] = paramlist_tap(n, bands, sample_rate) * kaiser_window(static_cast<float>(n), eq.window_length);
  }
  for (int32_t i = eq.window_length; i < eq.fft_size; ++i) taps[i] = 0.0f;
}

}  // namespace zintaro::tone
