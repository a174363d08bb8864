#include "synth_stage.h"

namespace {

// Offsets of each transform length's coefficients in synth_cos_tables.
constexpr int cos_table_offset(int n) { return n == 32 ? 0 : n == 16 ? 16 : n == 8 ? 24 : n == 4 ? 28 : 30; }

// DCT-II in place, X[i] = sum x[k] cos((2k + 1) i pi / 2n), by recursive halving: sums of
// mirrored pairs give the even outputs, scaled differences the odd ones. Four points are done
// in registers, since each trip of an extended value through memory is costly.
template <int n>
inline void dct(extended* x) {
  if constexpr (n == 4) {
    const extended* c4 = synth_cos_tables + cos_table_offset(4);
    const extended c2 = synth_cos_tables[cos_table_offset(2)];
    const extended a0 = x[0] + x[3], a1 = x[1] + x[2];
    const extended b0 = (x[0] - x[3]) * c4[0], b1 = (x[1] - x[2]) * c4[1];
    const extended odd1 = (b0 - b1) * c2;
    x[0] = a0 + a1;
    x[2] = (a0 - a1) * c2;
    x[1] = (b0 + b1) + odd1;
    x[3] = odd1;
  } else {
    extended t[n];
    const extended* coefficient = synth_cos_tables + cos_table_offset(n);
    for (int k = 0; k < n / 2; ++k) {
      t[k] = x[k] + x[n - 1 - k];
      t[n / 2 + k] = (x[k] - x[n - 1 - k]) * coefficient[k];
    }
    dct<n / 2>(t);
    dct<n / 2>(t + n / 2);
    for (int i = 0; i < n / 2 - 1; ++i) {
      x[2 * i] = t[i];
      x[2 * i + 1] = t[n / 2 + i] + t[n / 2 + i + 1];
    }
    x[n - 2] = t[n / 2 - 1];
    x[n - 1] = t[n - 1];
  }
}

}  // namespace

// V[i] = X[16 + i] for i = 0..15, and -V[32 + j] = X[16 - j] for j = 0..16, where X is the
// 32-point DCT-II of the slot. The last recombination writes straight into the banks.
void synth_matrixing(const extended* samples, extended* low, extended* high) {
  extended t[32];
  const extended* coefficient = synth_cos_tables;
  for (int k = 0; k < 16; ++k) {
    t[k] = samples[k] + samples[31 - k];
    t[16 + k] = (samples[k] - samples[31 - k]) * coefficient[k];
  }
  dct<16>(t);       // even outputs: X[2i] = t[i]
  dct<16>(t + 16);  // odd outputs: X[2i + 1] = t[16 + i] + t[17 + i], X[31] = t[31]
  auto even = [&](int i) { return t[i]; };
  auto odd = [&](int i) { return i == 15 ? t[31] : t[16 + i] + t[17 + i]; };
  for (int i = 0; i < 16; ++i) {
    const int index = 16 + i;  // X[index] -> V[i]
    low[16 * i] = index & 1 ? odd(index >> 1) : even(index >> 1);
  }
  for (int j = 0; j <= 16; ++j) {
    const int index = 16 - j;  // X[index] -> -V[32 + j]
    high[16 * j] = index & 1 ? odd(index >> 1) : even(index >> 1);
  }
}
