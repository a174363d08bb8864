#include "complex_fft.h"

#include <emmintrin.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

namespace zintaro::tone {

namespace {

// Below this many complex values a block is finished pass by pass, while it sits in the cache;
// above it each pass recurses into the four quarters at once.
constexpr int32_t ITERATIVE_BLOCK = 1024;
constexpr int32_t PAIR_FLOATS = 24;  // three twiddles, real and signed imaginary lanes each

const __m128 SIGN_EVEN = _mm_castsi128_ps(_mm_set_epi32(0, INT32_MIN, 0, INT32_MIN));  // lanes 0, 2
const __m128 SIGN_ODD = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, 0, INT32_MIN, 0));   // lanes 1, 3
const __m128 SIGN_HIGH = _mm_castsi128_ps(_mm_set_epi32(INT32_MIN, INT32_MIN, 0, 0));  // the second value

inline __m128 swap_parts(__m128 a) { return _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)); }

// a x w, or a x conj(w) for the backward transform, with w given as (wr, wr) and (-wi, wi).
template <bool Backward>
inline __m128 twiddle(__m128 a, __m128 wr, __m128 wi) {
  const __m128 cross = _mm_mul_ps(swap_parts(a), wi);
  return Backward ? _mm_sub_ps(_mm_mul_ps(a, wr), cross) : _mm_add_ps(_mm_mul_ps(a, wr), cross);
}

// +i x t forward, -i x t backward.
template <bool Backward>
inline __m128 times_i(__m128 t) { return _mm_xor_ps(swap_parts(t), Backward ? SIGN_ODD : SIGN_EVEN); }

// One complex value moved as a whole; it may alias the floats and sits on any float boundary.
typedef uint64_t __attribute__((may_alias, aligned(4))) complex_bits;

struct twiddle_section {
  const float* pairs;
  int32_t stride;  // 1, or 2 for a block half the section's size
};

inline __m128 lane_pair(const float* first, const float* second) {
  return _mm_movelh_ps(_mm_loadu_ps(first), _mm_loadu_ps(second));
}

// One radix-4 decimation-in-frequency pass over a block of n complex values (n >= 8): the four
// quarters combine into the block's residues 0, 2, 1, 3 of frequency modulo 4, so that passes
// down to the last leave everything in bit-reversed order.
template <bool Backward>
void radix4_pass(float* z, int32_t n, twiddle_section section) {
  const int32_t quarter = n / 2;  // floats in a quarter
  float* z0 = z;
  float* z1 = z + quarter;
  float* z2 = z + 2 * quarter;
  float* z3 = z + 3 * quarter;
  for (int32_t f = 0; f < quarter; f += 4) {
    __m128 w[6];
    const int32_t pair = f / 4;
    if (section.stride == 1) {
      const float* p = section.pairs + pair * PAIR_FLOATS;
      for (int32_t i = 0; i < 6; ++i) w[i] = _mm_loadu_ps(p + 4 * i);
    } else {
      const float* p = section.pairs + 2 * pair * PAIR_FLOATS;
      for (int32_t i = 0; i < 6; ++i) w[i] = lane_pair(p + 4 * i, p + PAIR_FLOATS + 4 * i);
    }
    const __m128 a0 = _mm_loadu_ps(z0 + f), a1 = _mm_loadu_ps(z1 + f);
    const __m128 a2 = _mm_loadu_ps(z2 + f), a3 = _mm_loadu_ps(z3 + f);
    const __m128 t0 = _mm_add_ps(a0, a2), t1 = _mm_sub_ps(a0, a2);
    const __m128 t2 = _mm_add_ps(a1, a3), t3 = times_i<Backward>(_mm_sub_ps(a1, a3));
    _mm_storeu_ps(z0 + f, _mm_add_ps(t0, t2));
    _mm_storeu_ps(z1 + f, twiddle<Backward>(_mm_sub_ps(t0, t2), w[2], w[3]));
    _mm_storeu_ps(z2 + f, twiddle<Backward>(_mm_add_ps(t1, t3), w[0], w[1]));
    _mm_storeu_ps(z3 + f, twiddle<Backward>(_mm_sub_ps(t1, t3), w[4], w[5]));
  }
}

// The last pass when it is radix 4: groups of four values, no twiddles.
template <bool Backward>
void radix4_last(float* z, int32_t n) {
  for (int32_t f = 0; f < 2 * n; f += 8) {
    const __m128 a = _mm_loadu_ps(z + f), b = _mm_loadu_ps(z + f + 4);
    const __m128 t = _mm_add_ps(a, b), u = _mm_sub_ps(a, b);  // (t0, t2), (t1, t3)
    const __m128 even = _mm_add_ps(_mm_movelh_ps(t, t), _mm_xor_ps(_mm_movehl_ps(t, t), SIGN_HIGH));
    const __m128 rotated = times_i<Backward>(_mm_movehl_ps(u, u));
    const __m128 odd = _mm_add_ps(_mm_movelh_ps(u, u), _mm_xor_ps(rotated, SIGN_HIGH));
    _mm_storeu_ps(z + f, even);
    _mm_storeu_ps(z + f + 4, odd);
  }
}

// The last pass when it is radix 2: sum and difference of neighbours.
void radix2_last(float* z, int32_t n) {
  for (int32_t f = 0; f < 2 * n; f += 4) {
    const __m128 a = _mm_loadu_ps(z + f);
    _mm_storeu_ps(z + f, _mm_add_ps(_mm_movelh_ps(a, a), _mm_xor_ps(_mm_movehl_ps(a, a), SIGN_HIGH)));
  }
}

int32_t section_floats(int32_t block) { return 3 * block; }

// The section for blocks of n values in a twiddle part made for built_m.
twiddle_section section_for(int32_t n, const float* twiddles, int32_t built_m) {
  const float* at = twiddles;
  for (int32_t size = built_m; size >= 8; size /= 4) {
    if (size == n) return {at, 1};
    if (size == 2 * n) return {at, 2};
    at += section_floats(size);
  }
  return {twiddles, 1};  // not reached for sizes the part covers
}

// The last two passes of an odd-sized transform in one: the radix-4 pass over blocks of 8
// (twiddles fixed, held in registers) and the radix-2 pass, on each block while it is loaded.
template <bool Backward>
void radix8_last(float* z, int32_t n, twiddle_section section) {
  __m128 w[6];
  const float* p = section.pairs;
  for (int32_t i = 0; i < 6; ++i)
    w[i] = section.stride == 1 ? _mm_loadu_ps(p + 4 * i) : lane_pair(p + 4 * i, p + PAIR_FLOATS + 4 * i);
  const auto pair_sum = [](__m128 a) {
    return _mm_add_ps(_mm_movelh_ps(a, a), _mm_xor_ps(_mm_movehl_ps(a, a), SIGN_HIGH));
  };
  for (int32_t f = 0; f < 2 * n; f += 16) {
    const __m128 a0 = _mm_loadu_ps(z + f), a1 = _mm_loadu_ps(z + f + 4);
    const __m128 a2 = _mm_loadu_ps(z + f + 8), a3 = _mm_loadu_ps(z + f + 12);
    const __m128 t0 = _mm_add_ps(a0, a2), t1 = _mm_sub_ps(a0, a2);
    const __m128 t2 = _mm_add_ps(a1, a3), t3 = times_i<Backward>(_mm_sub_ps(a1, a3));
    _mm_storeu_ps(z + f, pair_sum(_mm_add_ps(t0, t2)));
    _mm_storeu_ps(z + f + 4, pair_sum(twiddle<Backward>(_mm_sub_ps(t0, t2), w[2], w[3])));
    _mm_storeu_ps(z + f + 8, pair_sum(twiddle<Backward>(_mm_add_ps(t1, t3), w[0], w[1])));
    _mm_storeu_ps(z + f + 12, pair_sum(twiddle<Backward>(_mm_sub_ps(t1, t3), w[4], w[5])));
  }
}

template <bool Backward>
void finish_block(float* z, int32_t n, const float* twiddles, int32_t built_m) {
  int32_t len = n;
  for (; len >= 8; len /= 4) {
    if (len == 8) {
      radix8_last<Backward>(z, n, section_for(8, twiddles, built_m));
      return;
    }
    const twiddle_section section = section_for(len, twiddles, built_m);
    for (int32_t off = 0; off < n; off += len) radix4_pass<Backward>(z + 2 * off, len, section);
  }
  if (len == 4) radix4_last<Backward>(z, n);
  if (len == 2) radix2_last(z, n);
}

template <bool Backward>
void passes(float* z, int32_t n, const float* twiddles, int32_t built_m) {
  if (n <= ITERATIVE_BLOCK) {
    finish_block<Backward>(z, n, twiddles, built_m);
    return;
  }
  radix4_pass<Backward>(z, n, section_for(n, twiddles, built_m));
  for (int32_t q = 0; q < 4; ++q) passes<Backward>(z + q * (n / 2), n / 4, twiddles, built_m);
}

template <bool Backward>
void complex_fft(int32_t m, float* data, const float* twiddles, int32_t built_m, int32_t* scratch) {
  if (m < 2) return;
  passes<Backward>(data, m, twiddles, built_m);
  bit_reverse(m, data, scratch);
}

}  // namespace

int32_t twiddle_table_floats(int32_t m) {
  int32_t floats = 0;
  for (int32_t size = m; size >= 8; size /= 4) floats += section_floats(size);
  return floats;
}

void make_twiddle_table(int32_t m, float* twiddles) {
  float* at = twiddles;
  for (int32_t size = m; size >= 8; size /= 4) {
    const int32_t quarter = size / 4;
    const double step = 2.0 * M_PI / size;
    for (int32_t k = 0; k < quarter; ++k) {
      float* pair = at + (k / 2) * PAIR_FLOATS + 2 * (k % 2);
      for (int32_t power = 1; power <= 3; ++power) {
        const float wr = static_cast<float>(std::cos(step * power * k));
        const float wi = static_cast<float>(std::sin(step * power * k));
        float* lanes = pair + 8 * (power - 1);
        lanes[0] = lanes[1] = wr;
        lanes[4] = -wi;
        lanes[5] = wi;
      }
    }
    at += section_floats(size);
  }
}

void complex_fft_forward(int32_t m, float* data, const float* twiddles, int32_t built_m, int32_t* scratch) {
  complex_fft<false>(m, data, twiddles, built_m, scratch);
}

void complex_fft_backward(int32_t m, float* data, const float* twiddles, int32_t built_m, int32_t* scratch) {
  complex_fft<true>(m, data, twiddles, built_m, scratch);
}

// The index splits into high half, middle bit (odd bit counts) and low half; reversing it
// swaps the reversed halves, so one table of half-width reversals serves every index.
void bit_reverse(int32_t m, float* data, int32_t* scratch) {
  if (m < 4) return;
  const int32_t bits = std::countr_zero(static_cast<uint32_t>(m));
  const int32_t half = bits / 2;
  const int32_t middle = bits - 2 * half;
  const int32_t count = 1 << half;
  scratch[0] = 0;
  for (int32_t c = 1; c < count; ++c) scratch[c] = (scratch[c >> 1] >> 1) | ((c & 1) << (half - 1));
  // (a, mid, c) and (rev c, mid, rev a) trade places; each pair once, where a < rev c.
  const int32_t high_shift = half + middle;
  auto* values = reinterpret_cast<complex_bits*>(data);
  for (int32_t c = 0; c < count; ++c) {
    const int32_t reversed_c = scratch[c];
    for (int32_t mid = 0; mid <= middle; ++mid) {
      const int32_t low = (mid << half) | c;
      const int32_t high = (reversed_c << high_shift) | (mid << half);
      for (int32_t a = 0; a < reversed_c; ++a) std::swap(values[(a << high_shift) | low], values[high | scratch[a]]);
    }
  }
}

}  // namespace zintaro::tone
