#include "synth_stage.h"

namespace {

// Offsets of each transform length's coefficients in synth_cos_tables.
constexpr int cos_table_offset(int n) { return n == 32 ? 0 : n == 16 ? 16 : n == 8 ? 24 : n == 4 ? 28 : 30; }

// DCT-II of n points, X[i] = sum x[k] cos((2k + 1) i pi / 2n), by recursive halving: sums of
// mirrored pairs give the even outputs, scaled differences the odd ones.
template <int n>
inline void dct(const extended* x, extended* out) {
  if constexpr (n == 1) {
    out[0] = x[0];
  } else {
    extended sums[n / 2], differences[n / 2], even[n / 2], odd[n / 2];
    const extended* coefficient = synth_cos_tables + cos_table_offset(n);
    for (int k = 0; k < n / 2; ++k) {
      sums[k] = x[k] + x[n - 1 - k];
      differences[k] = (x[k] - x[n - 1 - k]) * coefficient[k];
    }
    dct<n / 2>(sums, even);
    dct<n / 2>(differences, odd);
    for (int i = 0; i < n / 2 - 1; ++i) {
      out[2 * i] = even[i];
      out[2 * i + 1] = odd[i] + odd[i + 1];
    }
    out[n - 2] = even[n / 2 - 1];
    out[n - 1] = odd[n / 2 - 1];
  }
}

}  // namespace

// V[i] = X[16 + i] for i = 0..15, and -V[32 + j] = X[16 - j] for j = 0..16.
void synth_matrixing(const extended* samples, extended* low, extended* high) {
  extended x[32];
  dct<32>(samples, x);
  for (int i = 0; i < 16; ++i) low[16 * i] = x[16 + i];
  for (int j = 0; j <= 16; ++j) high[16 * j] = x[16 - j];
}
