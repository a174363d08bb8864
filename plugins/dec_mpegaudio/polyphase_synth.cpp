#include "synth_stage.h"

namespace {

constexpr uint32_t bank_values = 17 * 16;

// 32 samples of one channel from the bank being read, starting at rotation r (1..15).
inline void window_sums(const extended* bank, uint32_t r, extended* sums) {
  for (int j = 0; j < 16; ++j) {
    const int32_t* taps = synth_window[j] + 16 - r;
    const extended* row = bank + 16 * j;
    extended sum = 0;
    for (int n = 0; n < 16; n += 2) {
      sum -= taps[n] * row[n];
      sum += taps[n + 1] * row[n + 1];
    }
    sums[j] = sum;
  }
  {
    const int32_t* taps = synth_window[16] + 16 - r;
    const extended* row = bank + 16 * 16;
    extended sum = 0;
    for (int n = 0; n < 16; n += 2) sum -= taps[n] * row[n];
    sums[16] = sum;
  }
  for (int m = 1; m < 16; ++m) {
    const int32_t* taps = synth_window[16 - m] + r + 15;
    const extended* row = bank + 16 * (16 - m);
    extended sum = 0;
    for (int n = 0; n < 16; ++n) sum += taps[-n] * row[n];
    sums[16 + m] = sum;
  }
}

}  // namespace

float* polyphase_synth(const hybrid_granule& half, uint32_t offset_and_channels, float* out,
                       extended* synth_buffer) {
  const uint32_t channels = (offset_and_channels & 0xFF) == 2 ? 2 : 1;
  uint32_t o = offset_and_channels >> 8;
  const extended gain = synth_gain;
  for (int s = 0; s < 18; ++s) {
    o = (o - 1) & 15;
    for (uint32_t c = 0; c < channels; ++c) {
      extended* bank0 = synth_buffer + 2 * bank_values * c;
      extended* bank1 = bank0 + bank_values;
      const extended* read;
      uint32_t r;
      if (o & 1) {
        synth_matrixing(half[c][s], bank0 + o, bank1 + ((o + 1) & 15));
        read = bank0;
        r = o;
      } else {
        synth_matrixing(half[c][s], bank1 + o + 1, bank0 + o);
        read = bank1;
        r = o + 1;
      }
      extended sums[32];
      window_sums(read, r, sums);
      // The window carries 65536 and the gain halves it: full scale comes out at 32768.
      for (int i = 0; i < 32; ++i) out[i * channels + c] = to_float32(sums[i] * gain);
    }
    out += 32 * channels;
  }
  return out;
}
