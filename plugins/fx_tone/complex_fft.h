// The complex transforms under the real FFT: m interleaved complex values (re, im) in place,
// forward Z_k = sum z_j e^(+2 pi i jk/m), backward with e^(-2 pi i jk/m), both unscaled and in
// natural order. Radix-4 decimation-in-frequency passes (SSE2, two complex values per register)
// end in a radix-4 or radix-2 pass without twiddles, followed by one bit-reversal permutation.
#ifndef ZINTARO_FX_TONE_COMPLEX_FFT_H
#define ZINTARO_FX_TONE_COMPLEX_FFT_H

#include <cstdint>

namespace zintaro::tone {

// Floats of the twiddle part for complex transforms of up to m points (m a power of two).
int32_t twiddle_table_floats(int32_t m);
// Writes the twiddle part for transforms of up to m points: one section per radix-4 pass of an
// m-point transform (block sizes m, m/4, m/16, ... down to 8), each holding, for every pair of
// twiddle indices k and k + 1, the real parts twice and the imaginary parts with alternating
// sign, ready for one multiplication per register. Sizes in between use a section at stride 2.
void make_twiddle_table(int32_t m, float* twiddles);

// `built_m` is the size the twiddle part was made for (at least m); `scratch` holds at least
// sqrt(m) entries for the permutation's offsets.
void complex_fft_forward(int32_t m, float* data, const float* twiddles, int32_t built_m, int32_t* scratch);
void complex_fft_backward(int32_t m, float* data, const float* twiddles, int32_t built_m, int32_t* scratch);

// Puts m complex values from bit-reversed into natural order (and back).
void bit_reverse(int32_t m, float* data, int32_t* scratch);

}  // namespace zintaro::tone

#endif
