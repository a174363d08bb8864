/*
 * Transforms real data in place by pairing a complex FFT of half the length with a split step that
 * turns its result into the packed spectrum; the inverse runs the two stages in the opposite
 * order. real_fft grows two module-wide tables to the size asked for and passes them to
 * real_fft_core, which fills them on demand. The first two index entries record what the trig
 * table holds at the moment, so table and entries must change together.
 */
#include "real_fft.h"

#include <emmintrin.h>

#include <cmath>
#include <cstdlib>

#include "complex_fft.h"

namespace zintaro::tone {

namespace {

int32_t* fft_index_table = nullptr;
int32_t fft_index_capacity = 0;
float* fft_trig_table = nullptr;
int32_t fft_trig_capacity = 0;

void free_tables() {
  std::free(fft_index_table);
  std::free(fft_trig_table);
  fft_index_table = nullptr;
  fft_trig_table = nullptr;
  fft_index_capacity = fft_trig_capacity = 0;
}

template <class T>
bool grow(T*& table, int32_t& capacity, int32_t needed) {
  // Capacity only rises here, so a smaller size keeps the larger table. When realloc fails the old
  // block stays valid, and table and capacity still describe it.
  if (needed <= capacity) return true;
  void* grown = std::realloc(table, static_cast<size_t>(needed) * sizeof(T));
  if (grown == nullptr) return false;
  table = static_cast<T*>(grown);
  capacity = needed;
  return true;
}

}  // namespace

// For n = 16384 the root of 8192 is about 90.51, and the sum of 92.51 rounds to 93 entries.
int32_t fft_index_entries(int32_t n) { return static_cast<int32_t>(std::lround(std::sqrt(n / 2) + 2.0)); }

int32_t fft_trig_floats(int32_t n) { return twiddle_table_floats(n / 2) + n / 4; }

int32_t fft_index_capacity_now() { return fft_index_capacity; }
int32_t fft_trig_capacity_now() { return fft_trig_capacity; }

void real_fft(int32_t n, int32_t sign, float* data) {
  if (n == 0) {
    free_tables();
    return;
  }
  const int32_t index_needed = fft_index_entries(n);
  if (index_needed > fft_index_capacity) {
    // A failed growth leaves the data untransformed: the tables cannot hold this size.
    if (!grow(fft_index_table, fft_index_capacity, index_needed)) return;
    // Zero marks the trig table as empty, since every n above 0 exceeds 4 x 0 in real_fft_core.
    // Should the trig table then fail to grow, a later, smaller transform still rebuilds its
    // contents.
    fft_index_table[0] = 0;
    fft_index_table[1] = 0;
  }
  if (!grow(fft_trig_table, fft_trig_capacity, fft_trig_floats(n))) return;
  real_fft_core(n, sign, data, fft_index_table, fft_trig_table);
}

// Fills the table from both ends towards the middle: c[nc - j] needs the cosine of the
// complementary angle, which is the sine of delta x j.
void make_cosine_table(int32_t nc, float* c) {
  if (nc <= 1) return;
  const int32_t half = nc / 2;
  const double delta = (M_PI / 4) / half;
  c[0] = static_cast<float>(std::cos(delta * half));
  c[half] = static_cast<float>(0.5 * c[0]);
  for (int32_t j = 1; j < half; ++j) {
    c[j] = static_cast<float>(0.5 * std::cos(delta * j));
    c[nc - j] = static_cast<float>(0.5 * std::sin(delta * j));
  }
}

namespace {

const __m128 SIGN_EVEN = _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, INT32_MIN));
const __m128 SIGN_ODD = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));

// One pair k of the split step; the inverse differs only in the sign of wi.
template <bool Inverse>
inline void split_pair(float* a, int32_t n, int32_t k, float wr, float wi) {
  // Bin k and its mirror n/2 - k change together: x is bin k minus the conjugate of the mirror, y
  // is x times the weight, and y is subtracted in front while its conjugate is added at the back.
  const int32_t j = 2 * k, jr = n - 2 * k;
  const float xr = a[j] - a[jr], xi = a[j + 1] + a[jr + 1];
  const float yr = Inverse ? wr * xr + wi * xi : wr * xr - wi * xi;
  const float yi = Inverse ? wr * xi - wi * xr : wr * xi + wi * xr;
  a[j] -= yr;
  a[j + 1] -= yi;
  a[jr] += yr;
  a[jr + 1] -= yi;
}

// Pairs k and k + 1 at once from the front, with their mirrors n - 2k and n - 2k - 2 from the
// back; the same operations as split_pair, lane by lane.
template <bool Inverse>
inline void split_two_pairs(float* a, int32_t n, int32_t k, int32_t nc, const float* c) {
  const __m128 front = _mm_loadu_ps(a + 2 * k);
  // This load holds the mirror of pair k + 1 first and that of pair k second. Swapping the halves
  // lines them up with the front lanes, and the store swaps them back.
  const __m128 back_loaded = _mm_loadu_ps(a + n - 2 * k - 2);
  const __m128 back = _mm_shuffle_ps(back_loaded, back_loaded, _MM_SHUFFLE(1, 0, 3, 2));
  const __m128 wi = _mm_set_ps(c[k + 1], c[k + 1], c[k], c[k]);
  const __m128 wr = _mm_sub_ps(_mm_set1_ps(0.5f), _mm_set_ps(c[nc - k - 1], c[nc - k - 1], c[nc - k], c[nc - k]));
  const __m128 x = _mm_add_ps(front, _mm_xor_ps(back, SIGN_EVEN));  // (a[j] - a[jr], a[j+1] + a[jr+1])
  const __m128 x_swapped = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));
  const __m128 cross = _mm_mul_ps(x_swapped, _mm_xor_ps(wi, SIGN_EVEN));  // (-wi xi, wi xr)
  const __m128 y = Inverse ? _mm_sub_ps(_mm_mul_ps(x, wr), cross) : _mm_add_ps(_mm_mul_ps(x, wr), cross);
  const __m128 new_back = _mm_add_ps(back, _mm_xor_ps(y, SIGN_ODD));
  _mm_storeu_ps(a + 2 * k, _mm_sub_ps(front, y));
  _mm_storeu_ps(a + n - 2 * k - 2, _mm_shuffle_ps(new_back, new_back, _MM_SHUFFLE(1, 0, 3, 2)));
}

template <bool Inverse>
void real_split(int32_t n, float* a, int32_t nc, const float* c) {
  // A table made for a larger size is read with gaps: nc = 4096 and n = 4096 give a stride of 4.
  // The two-pair version reads neighbouring weights, so it fits a stride of 1 only. n must be
  // above 4, as real_fft_core ensures.
  const int32_t stride = nc / (n / 4);
  int32_t k = 1;
  if (stride == 1)
    for (; k + 1 < n / 4; k += 2) split_two_pairs<Inverse>(a, n, k, nc, c);
  // Takes what the vector loop left: for n = 16 that loop does k = 1 and 2, and this one k = 3. k
  // = n/4 is its own mirror and both its weights are zero, so it stays as it is.
  for (; k < n / 4; ++k) split_pair<Inverse>(a, n, k, 0.5f - c[nc - k * stride], c[k * stride]);
}

}  // namespace

void real_split_forward(int32_t n, float* a, int32_t nc, const float* c) { real_split<false>(n, a, nc, c); }

void real_split_inverse(int32_t n, float* a, int32_t nc, const float* c) { real_split<true>(n, a, nc, c); }

void real_fft_core(int32_t n, int32_t sign, float* data, int32_t* index_table, float* trig_table) {
  if (n > 4 * index_table[0]) {
    make_twiddle_table(n / 2, trig_table);
    index_table[0] = n / 4;
    index_table[1] = 1;  // the cosine part moves behind the new twiddle part
  }
  // The cosine part lies behind the twiddles as they were made, so its offset follows the recorded
  // size and not n, which may be smaller.
  const int32_t twiddle_m = 2 * index_table[0];  // complex size the twiddle part was made for
  float* cosines = trig_table + twiddle_table_floats(twiddle_m);
  if (n > 4 * index_table[1]) {
    index_table[1] = n / 4;
    make_cosine_table(index_table[1], cosines);
  }
  const int32_t nc = index_table[1];
  int32_t* scratch = index_table + 2;
  float* a = data;
  if (sign >= 0) {
    if (n > 4) {
      complex_fft_forward(n / 2, a, trig_table, twiddle_m, scratch);
      real_split_forward(n, a, nc, cosines);
    } else if (n == 4) {
      complex_fft_forward(2, a, trig_table, twiddle_m, scratch);
    }
    const float t = a[0] - a[1];
    a[0] += a[1];
    a[1] = t;
  } else {
    // Undoes the forward butterfly at half scale: 6 and 2 become 4 and 2. The second line uses the
    // new a[1], so the order matters.
    a[1] = 0.5f * (a[0] - a[1]);
    a[0] -= a[1];
    if (n > 4) {
      real_split_inverse(n, a, nc, cosines);
      complex_fft_backward(n / 2, a, trig_table, twiddle_m, scratch);
    } else if (n == 4) {
      complex_fft_backward(2, a, trig_table, twiddle_m, scratch);
    }
  }
}

}  // namespace zintaro::tone
