// Real FFT of n 32-bit floats in place, n a power of two, in the packed layout
//   a[0] = R_0, a[1] = R_(n/2), a[2k] = R_k, a[2k + 1] = I_k (k = 1 .. n/2 - 1)
// with R_k = sum x_j cos(2 pi jk/n) and I_k = sum x_j sin(2 pi jk/n). Neither direction
// scales: the inverse of the forward transform of x is (n/2) x. Products of two packed
// spectra (pair by pair, elements 0 and 1 as reals) are spectra of circular convolutions.
//
// The work tables are module-wide: they grow to the largest size used and serve every smaller
// size as they are; real_fft(0, ...) frees them. Transforms must not run concurrently.
#ifndef ZINTARO_FX_TONE_REAL_FFT_H
#define ZINTARO_FX_TONE_REAL_FFT_H

#include <cstdint>

namespace zintaro::tone {

// n = 0 frees the work tables. Otherwise forward when sign >= 0, inverse when sign < 0.
void real_fft(int32_t n, int32_t sign, float* data);

// The transform with explicit tables: index_table[0] and [1] say for which sizes (4 x the entry)
// the twiddle and cosine parts of trig_table were made; entries from 2 on are scratch.
void real_fft_core(int32_t n, int32_t sign, float* data, int32_t* index_table, float* trig_table);

// Entries of the index table and floats of the trig table that size n needs.
int32_t fft_index_entries(int32_t n);
int32_t fft_trig_floats(int32_t n);

// The module-wide tables' capacities (0 while freed), for tests.
int32_t fft_index_capacity_now();
int32_t fft_trig_capacity_now();

// c[0] = cos(pi/4), c[nc/2] = cos(pi/4)/2, c[k] = cos(2 pi k/(4 nc))/2 otherwise.
void make_cosine_table(int32_t nc, float* c);
// The step between the half-length complex transform and the real spectrum, for n > 4; the
// cosine part c was made for nc values and is read at stride nc / (n/4).
void real_split_forward(int32_t n, float* a, int32_t nc, const float* c);
void real_split_inverse(int32_t n, float* a, int32_t nc, const float* c);

}  // namespace zintaro::tone

#endif
