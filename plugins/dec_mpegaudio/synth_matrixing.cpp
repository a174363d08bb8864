#include "synth_stage.h"
#include "synth_matrixing_x87.h"
#include "x87_program.h"

namespace {

// Offsets of each transform length's coefficients in synth_cos_tables.
constexpr int cos_table_offset(int n) { return n == 32 ? 0 : n == 16 ? 16 : n == 8 ? 24 : n == 4 ? 28 : 30; }

// Where X[i] of an n-point view with the given stride ends up, in elements from its base.
constexpr int output_offset(int n, int stride, int i) {
  if (n == 4) return i * stride;
  if (i % 2 == 0) return output_offset(n / 2, stride, i / 2);
  return (n - 1) * stride + output_offset(n / 2, -stride, i / 2);
}

// DCT-II in place, X[i] = sum x[k] cos((2k + 1) i pi / 2n), by recursive halving: sums of
// mirrored pairs give the even outputs, scaled differences the odd ones. Every value stays where
// it was computed, since each trip of a value through memory is costly (the views hold exact
// pairs, which cost less than 80-bit values but more than registers): the sums
// replace the first half of the view, the differences the second half read backwards (a view is
// a base pointer and a compile-time stride), and the outputs end up where output_offset says.
// Four points are done in registers, and eight points take their two four-point halves and the
// recombination straight from registers.
template <class Y0, class Y1, class Y2, class Y3>
inline void dct4(extended x0, extended x1, extended x2, extended x3, Y0& y0, Y1& y1, Y2& y2, Y3& y3) {
  const exact_pair* c4 = synth_cos_tables + cos_table_offset(4);
  const extended c2 = synth_cos_tables[cos_table_offset(2)];
  const extended a0 = x0 + x3, a1 = x1 + x2;
  const extended b0 = (x0 - x3) * extended(c4[0]), b1 = (x1 - x2) * extended(c4[1]);
  const extended odd1 = (b0 - b1) * c2;
  y0 = a0 + a1;
  y2 = (a0 - a1) * c2;
  y1 = (b0 + b1) + odd1;
  y3 = odd1;
}

template <int stride>
inline void dct8(exact_pair* v) {
  const exact_pair* coefficient = synth_cos_tables + cos_table_offset(8);
  extended s[4], d[4];
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const extended low = v[k * stride], high = v[(7 - k) * stride];
    s[k] = low + high;
    d[k] = (low - high) * extended(coefficient[k]);
  }
  // X[2i] = E[i] at v[i * stride]; X[2i + 1] = O[i] + O[i + 1] at v[(7 - i) * stride].
  dct4(s[0], s[1], s[2], s[3], v[0], v[stride], v[2 * stride], v[3 * stride]);
  extended o0, o1, o2, o3;
  dct4(d[0], d[1], d[2], d[3], o0, o1, o2, o3);
  v[7 * stride] = o0 + o1;
  v[6 * stride] = o1 + o2;
  v[5 * stride] = o2 + o3;
  v[4 * stride] = o3;
}

// The rest of a 16-point transform once its halving has run: both eight-point transforms and the
// recombination of the odd outputs.
template <int stride>
inline void dct16_halves(exact_pair* v) {
  exact_pair* odd = v + 15 * stride;
  dct8<stride>(v);
  dct8<-stride>(odd);
  // X[2i + 1] = O[i] + O[i + 1] into O[i]'s place; O[i + 1] is still unchanged.
#pragma GCC unroll 8
  for (int i = 0; i < 7; ++i) odd[output_offset(8, -stride, i)] += odd[output_offset(8, -stride, i + 1)];
}

}  // namespace

#if DECODER_X87_PROGRAMS
// The operations of synth_matrixing_reference (below), in the same order for every value,
// scheduled for the x87 register stack by tools/gen_x87_programs.py: the compiler's schedule sent
// most intermediates through memory.
void synth_matrixing(const extended* samples, extended* low, extended* high, exact_pair* low_row0,
                     exact_pair* high_row0, exact_pair* high_row16) {
  exact_pair spill[synth_matrixing_spill_slots + 2];  // the program's slots, then X[16] and X[0]
  asm volatile(SYNTH_MATRIXING_X87
               :
               : [in] "r"(samples), [low] "r"(low), [high] "r"(high), [cos] "r"(synth_cos_tables), [spill] "r"(spill)
               : "memory", X87_STACK_CLOBBERS);
  *low_row0 = *high_row0 = spill[synth_matrixing_spill_slots];
  *high_row16 = spill[synth_matrixing_spill_slots + 1];
}
#else
void synth_matrixing(const extended* samples, extended* low, extended* high, exact_pair* low_row0,
                     exact_pair* high_row0, exact_pair* high_row16) {
  synth_matrixing_reference(samples, low, high, low_row0, high_row0, high_row16);
}
#endif

// V[i] = X[16 + i] for i = 0..15, and -V[32 + j] = X[16 - j] for j = 0..16, where X is the
// 32-point DCT-II of the slot. The last recombination writes straight into the banks.
void synth_matrixing_reference(const extended* samples, extended* low, extended* high, exact_pair* low_row0,
                               exact_pair* high_row0, exact_pair* high_row16) {
  // t holds the first halving as a 32-point view (even half ascending, odd half from t[31] down)
  // and the halvings of both its halves, done together: four samples give the two pairs that
  // each 16-point halving combines, so the values between the two halvings stay in registers.
  exact_pair t[32];
  exact_pair* odd_view = t + 31;
  const exact_pair* c32 = synth_cos_tables + cos_table_offset(32);
  const exact_pair* c16 = synth_cos_tables + cos_table_offset(16);
#pragma GCC unroll 8
  for (int k = 0; k < 8; ++k) {
    const extended a = samples[k], b = samples[31 - k];
    const extended even_k = a + b, odd_k = (a - b) * extended(c32[k]);
    const extended c = samples[15 - k], d = samples[16 + k];
    const extended even_m = c + d, odd_m = (c - d) * extended(c32[15 - k]);
    t[k] = even_k + even_m;
    const extended c16k = c16[k];
    t[15 - k] = (even_k - even_m) * c16k;
    odd_view[-k] = odd_k + odd_m;
    odd_view[-(15 - k)] = (odd_k - odd_m) * c16k;
  }
  dct16_halves<1>(t);          // even outputs: X[2i] = E[i]
  dct16_halves<-1>(odd_view);  // odd outputs: X[2i + 1] = O[i] + O[i + 1], X[31] = O[15]
  auto even = [&](int i) { return extended(t[output_offset(16, 1, i)]); };
  auto odd = [&](int i) {
    return i == 15 ? extended(odd_view[output_offset(16, -1, 15)])
                   : extended(odd_view[output_offset(16, -1, i)]) + extended(odd_view[output_offset(16, -1, i + 1)]);
  };
  // Unrolled, so that every index and the choice of even or odd are fixed at compile time.
#pragma GCC unroll 16
  for (int i = 1; i < 16; ++i) {
    const int index = 16 + i;  // X[index] -> V[i]
    low[16 * (i - 1)] = index & 1 ? odd(index >> 1) : even(index >> 1);
  }
#pragma GCC unroll 16
  for (int j = 1; j < 16; ++j) {
    const int index = 16 - j;  // X[index] -> -V[32 + j]
    high[16 * (j - 1)] = index & 1 ? odd(index >> 1) : even(index >> 1);
  }
  *low_row0 = even(8);  // X[16]
  *high_row0 = *low_row0;
  *high_row16 = even(0);  // X[0]
}
