#include "synth_stage.h"

namespace {

// 32 samples of one channel from the bank being read, at rotation r (1..15). Row j (1..15)
// feeds sample j and sample 32 - j, so each bank value is loaded once for both; even and odd
// columns keep separate sums (the window's alternating signs), which also shortens the chains.
// The zero a sum starts from is read as a float from memory at each use, which costs nothing
// on the x87 and leaves its eight registers to the sums (a zero kept as a constant went through
// memory once per row). The taps carry the gain (synth_tables.cpp).
//
// Rows 0 and 16 are kept and read as exact pairs only (synth_stage.h). Each of their values
// serves one sum, so there the 80-bit loads, which tie up the x87's load unit for several cycles,
// set the pace; a pair costs one subtraction instead, where the other rows keep the arithmetic
// busy already.
//
// Of the two sums that make a sample, only one starts from zero; the other starts with its
// first product, one addition less. The two ways differ only where every product so far was a
// zero: 0 + -0 is +0, so a sum started from zero is never -0, while one started with its first
// product may be. Combining a sum that is never -0 with one that may be, as below, gives the
// same sample in every case, the sign of a zero sample included.
inline void window_sums(const extended* bank, const exact_pair* pair_row0, uint32_t r, float* out, uint32_t stride) {
  const float& zero = synth_zero;
  {
    const float* taps = synth_window[0] + 16 - r;
    const exact_pair* row = pair_row0;
    extended even = taps[0] * extended(row[0]), odd = zero + taps[1] * extended(row[1]);
    for (int n = 2; n < 16; n += 2) {
      even += taps[n] * extended(row[n]);
      odd += taps[n + 1] * extended(row[n + 1]);
    }
    out[0] = to_float32(odd - even);  // odd is never -0
  }
  for (int j = 1; j < 16; ++j) {
    const float* rising = synth_window[j] + 16 - r;  // T[j][(n - r) mod 16]
    const float* falling = synth_window[j] + r + 15;  // T[j][(r - 1 - n) mod 16]
    const extended* row = bank + 16 * (j - 1);
    const extended first0 = row[0], first1 = row[1];
    // odd and mirror_odd are never -0
    extended even = rising[0] * first0, mirror_even = falling[0] * first0;
    extended odd = zero + rising[1] * first1, mirror_odd = zero + falling[-1] * first1;
    for (int n = 2; n < 16; n += 2) {
      const extended b0 = row[n], b1 = row[n + 1];
      even += rising[n] * b0;
      mirror_even += falling[-n] * b0;
      odd += rising[n + 1] * b1;
      mirror_odd += falling[-n - 1] * b1;
    }
    out[j * stride] = to_float32(odd - even);
    out[(32 - j) * stride] = to_float32(mirror_even + mirror_odd);
  }
  {
    const float* taps = synth_window[16] + 16 - r;
    const exact_pair* row = pair_row0 + 16;
    extended first = taps[0] * extended(row[0]), second = zero + taps[2] * extended(row[2]);  // second is never -0
    for (int n = 4; n < 16; n += 4) {
      first += taps[n] * extended(row[n]);
      second += taps[n + 2] * extended(row[n + 2]);
    }
    out[16 * stride] = to_float32(-(first + second));
  }
}

}  // namespace

float* polyphase_synth(const hybrid_granule& half, uint32_t offset_and_channels, float* out,
                       extended* synth_buffer) {
  const uint32_t channels = (offset_and_channels & 0xFF) == 2 ? 2 : 1;
  uint32_t o = offset_and_channels >> 8;
  exact_pair* pair_rows = synth_pair_rows(synth_buffer);
  for (int s = 0; s < 18; ++s) {
    o = (o - 1) & 15;
    for (uint32_t c = 0; c < channels; ++c) {
      extended* bank0 = synth_buffer + 2 * synth_bank_values * c;
      extended* bank1 = bank0 + synth_bank_values;
      exact_pair* pairs0 = pair_rows + 64 * c;  // row 0, then row 16
      exact_pair* pairs1 = pairs0 + 32;
      const extended* read;
      const exact_pair* read_pairs;
      uint32_t r;
      if (o & 1) {
        const uint32_t next = (o + 1) & 15;
        synth_matrixing(half[c][s], bank0 + o, bank1 + next, &pairs0[o], &pairs1[next], &pairs1[16 + next]);
        read = bank0;
        read_pairs = pairs0;
        r = o;
      } else {
        synth_matrixing(half[c][s], bank1 + o + 1, bank0 + o, &pairs1[o + 1], &pairs0[o], &pairs0[16 + o]);
        read = bank1;
        read_pairs = pairs1;
        r = o + 1;
      }
      // The window carries 65536 and the gain in its taps halves it: full scale comes out at 32768.
      window_sums(read, read_pairs, r, out + c, channels);
    }
    out += 32 * channels;
  }
  return out;
}
