// Inverse MDCTs of the hybrid filterbank: 36 points from 18 lines for long blocks, three times
// 12 points from 6 lines for short blocks. Both rest on the same factorisation: summing
// neighbouring inputs turns the odd-frequency transform into a plain cosine sum (the factor
// 0.5 / cos((2m + 1) pi / 72) or / 24 left over sits in the window tables), and the sum splits
// into its even and odd terms, which fold into two half-length cosine transforms combined by sum
// and difference.
#include <cmath>

#include "layer3.h"

namespace {

// The x87 does one addition or multiplication per cycle, and an exact pair (exact_pair.h) costs
// one of them to load, while an 80-bit load takes no arithmetic but ties up the load unit for
// several cycles. The transform is bound by its arithmetic, so the cosines that serve both
// 9-point transforms are plain extended values and the rest stay exact pairs, which keeps the
// two units about equally busy.
// cos(j pi (2m + 1) / 18) for the 9-point transforms, m = 0..3 (m = 4 needs none).
extended nine_point_cos[4][9];
// 0.5 / cos((2m + 1) pi / 36), m = 0..8: scales the odd half of the long transform.
exact_pair long_odd_scale[9];
// 0.5 / cos((2m + 1) pi / 12), m = 0..2: scales the odd half of the short transform.
exact_pair short_odd_scale[3];
exact_pair cos_pi_6, cos_pi_3;

}  // namespace

void imdct_tables() {
  const extended pi = M_PIl;
  extended cos_18[37];  // cos(i pi / 18), i = 0..36
  for (int i = 0; i <= 36; ++i) cos_18[i] = std::cos(static_cast<extended>(i) * pi / 18);
  for (int m = 0; m < 4; ++m)
    for (int j = 0; j < 9; ++j) {
      // j (2m + 1) reduced to 0..36 by the symmetries of the cosine
      int a = (j * (2 * m + 1)) % 36;
      nine_point_cos[m][j] = cos_18[a <= 18 ? a : 36 - a];
    }
  for (int m = 0; m < 9; ++m) long_odd_scale[m] = extended{0.5} / std::cos(static_cast<extended>(2 * m + 1) * pi / 36);
  for (int m = 0; m < 3; ++m) short_odd_scale[m] = extended{0.5} / std::cos(static_cast<extended>(2 * m + 1) * pi / 12);
  cos_pi_6 = std::cos(pi / 6);
  cos_pi_3 = std::cos(pi / 3);
}

void imdct_long_block(const exact_pair* input, const exact_pair* window, const exact_pair* previous, exact_pair* next,
                      extended* output, uint32_t output_stride) {
  // The inputs come pre-added (layer3_antialias): the even entries e[j] = y[2j] and the odd
  // entries o[j] = y[2j + 1] + y[2j - 1] of the two cosine halves, y[k] = x[k] + x[k - 1].
  // Each is read by all four passes below.
  auto e = [&](int j) -> const exact_pair& { return input[2 * j]; };
  auto o = [&](int j) -> const exact_pair& { return input[2 * j + 1]; };
  // Both 9-point transforms at once; output pair m and 8 - m share their even and odd terms.
  // Every value d[q] of the 18 is used twice: d[q], q >= 9, by output slots q - 9 and 26 - q,
  // d[q], q < 9, by next values 8 - q and 9 + q; each is written out as soon as it is known.
  auto emit = [&](int q, extended value) {
    if (q >= 9) {
      output[(q - 9) * output_stride] = value * extended(window[q - 9]) + extended(previous[q - 9]);
      output[(26 - q) * output_stride] = value * extended(window[26 - q]) + extended(previous[26 - q]);
    } else {
      next[8 - q] = value * extended(window[26 - q]);
      next[9 + q] = value * extended(window[27 + q]);
    }
  };
  // Unrolled: with every index fixed the four pointers and the stride keep the registers.
#pragma GCC unroll 4
  for (int m = 0; m < 4; ++m) {
    const extended* k = nine_point_cos[m];
    // Each coefficient serves both transforms while it is loaded.
    extended e_even = e(0), o_even = o(0);
    extended e_odd = extended(e(1)) * extended(k[1]), o_odd = extended(o(1)) * extended(k[1]);
    for (int j = 2; j < 8; j += 2) {
      const extended ke = k[j], ko = k[j + 1];
      e_even += extended(e(j)) * ke;
      o_even += extended(o(j)) * ke;
      e_odd += extended(e(j + 1)) * ko;
      o_odd += extended(o(j + 1)) * ko;
    }
    const extended k8 = k[8];
    e_even += extended(e(8)) * k8;
    o_even += extended(o(8)) * k8;
    const extended low = (o_even + o_odd) * extended(long_odd_scale[m]);
    const extended high = (o_even - o_odd) * extended(long_odd_scale[8 - m]);
    const extended sum = e_even + e_odd, difference = e_even - e_odd;
    emit(m, sum + low);
    emit(17 - m, sum - low);
    emit(8 - m, difference + high);
    emit(9 + m, difference - high);
  }
  const extended middle_odd = (extended(o(0)) - o(2) + o(4) - o(6) + o(8)) * extended(long_odd_scale[4]);
  const extended middle_even = extended(e(0)) - e(2) + e(4) - e(6) + e(8);
  emit(4, middle_even + middle_odd);
  emit(13, middle_even - middle_odd);
}

void imdct_short_block(const extended* input, const exact_pair* window, const exact_pair* previous, exact_pair* next,
                       extended* output, uint32_t output_stride) {
  extended z[36];
  for (int i = 0; i < 36; ++i) z[i] = 0;
  for (int w = 0; w < 3; ++w) {
    const extended* x = input + w;
    const extended y0 = x[0], y1 = x[3] + x[0], y2 = x[6] + x[3], y3 = x[9] + x[6], y4 = x[12] + x[9],
                   y5 = x[15] + x[12];
    const extended z1 = y3 + y1, z2 = y5 + y3;
    const extended even[3] = {y0 + y2 * cos_pi_6 + y4 * cos_pi_3, y0 - y4, y0 - y2 * cos_pi_6 + y4 * cos_pi_3};
    const extended odd[3] = {y1 + z1 * cos_pi_6 + z2 * cos_pi_3, y1 - z2, y1 - z1 * cos_pi_6 + z2 * cos_pi_3};
    extended d[6];
    for (int m = 0; m < 3; ++m) {
      const extended o = odd[m] * short_odd_scale[m];
      d[m] = even[m] + o;
      d[5 - m] = even[m] - o;
    }
    extended* out = z + 6 + 6 * w;
    for (int i = 0; i < 3; ++i) out[i] += d[3 + i] * window[i];
    for (int i = 3; i < 9; ++i) out[i] += d[8 - i] * window[i];
    for (int i = 9; i < 12; ++i) out[i] += d[i - 9] * window[i];
  }
  for (int i = 0; i < 18; ++i) output[i * output_stride] = z[i] + extended(previous[i]);
  for (int i = 0; i < 18; ++i) next[i] = z[18 + i];
}
