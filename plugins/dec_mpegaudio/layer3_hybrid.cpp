// The hybrid filterbank of one channel's granule: alias reduction, IMDCT and windowing by block
// type, overlap-add with the previous granule's second half, and the frequency inversion of the
// odd subbands (folded into the odd window rows). Subbands from max_subband up hold no values:
// they only pass the stored overlap on.
#include <cmath>
#include <cstring>

#include "layer3.h"

exact_pair hybrid_window[4][36];
exact_pair hybrid_window_odd[4][36];

namespace {

constexpr uint32_t subbands = 32;
constexpr uint32_t block_short = 2;

// Alias-reduction coefficients as the standard gives them, in double precision.
constexpr double alias_c[alias_pairs] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};

// Where a channel's transformed subbands go: the granule's output block and overlap arrays, or
// (for the mono mix) plain z values of every subband, with a zero previous half.
struct hybrid_target {
  extended (*output)[32];
  const exact_pair* previous;  // 18 per subband
  exact_pair* next;            // 18 per subband
  bool plain = false;          // z values: z[0..17] of subband sb at z + 18 sb, z[18..35] at z_next + 18 sb
  extended* z = nullptr;
  exact_pair* z_next = nullptr;

  // Subband sb through `imdct`, imdct_long_block or imdct_short_block.
  template <auto imdct, class Input>
  void transform(const Input* input, const exact_pair* window, uint32_t sb) const {
    if (plain) imdct(input, window, zeros, z_next + 18 * sb, z + 18 * sb, 1);
    else imdct(input, window, previous + 18 * sb, next + 18 * sb, &output[0][sb], 32);
  }
  static const exact_pair zeros[18];
};
const exact_pair hybrid_target::zeros[18] = {};

// Transforms subbands 0..n-1 of one channel by its block type.
void transform_granule(const extended* values, const granule_info& record, uint32_t n, const hybrid_target& target) {
  if (n == 0) return;
  if (record.block_type == block_short) {
    uint32_t sb = 0;
    if (record.mixed_block_flag) {
      exact_pair inputs[2 * 18];
      layer3_antialias(values, 2, inputs);
      target.transform<imdct_long_block>(inputs, hybrid_window[0], 0);
      if (n >= 2) target.transform<imdct_long_block>(inputs + 18, hybrid_window_odd[0], 1);
      sb = 2;
    }
    for (; sb < n; ++sb) {
      const exact_pair* window = (sb & 1) ? hybrid_window_odd[block_short] : hybrid_window[block_short];
      target.transform<imdct_short_block>(values + 18 * sb, window, sb);
    }
    return;
  }
  exact_pair inputs[subbands * 18];
  layer3_antialias(values, n, inputs);
  const uint32_t type = record.block_type & 3;
  // A mixed start or stop block keeps the normal window in its two lowest subbands, as the
  // standard's hybrid synthesis does (the conformance streams rely on it).
  const uint32_t normal_below = record.mixed_block_flag ? 2 : 0;
  for (uint32_t sb = 0; sb < n; ++sb) {
    const uint32_t t = sb < normal_below ? 0 : type;
    target.transform<imdct_long_block>(inputs + 18 * sb, (sb & 1) ? hybrid_window_odd[t] : hybrid_window[t], sb);
  }
}

uint32_t transformed_subbands(const granule_info& record) {
  const int32_t n = record.max_subband;
  return n < 0 ? 0 : (n > 32 ? 32 : static_cast<uint32_t>(n));
}

struct overlap_pair {
  exact_pair* previous;
  exact_pair* next;
};

overlap_pair flip(overlap_channel& overlap) {
  overlap.overlap_toggle ^= 1;
  return {overlap.arrays[overlap.overlap_toggle ? 1 : 0], overlap.arrays[overlap.overlap_toggle ? 0 : 1]};
}

// Subbands from n up hold no values: they pass the previous halves on and store zeros.
void pass_upper_subbands(uint32_t n, extended (*output)[32], const overlap_pair& halves) {
  for (uint32_t sb = n; sb < subbands; ++sb) {
    const exact_pair* prev = halves.previous + 18 * sb;
    // Usually the subband was silent in the previous granule too: zero bytes then stay zero
    // bytes, without a trip through the x87.
    const auto* bytes = reinterpret_cast<const unsigned char*>(prev);
    uint64_t bits = 0;
    for (uint32_t s = 0; s < 18 * sizeof(exact_pair); s += sizeof(uint64_t)) {
      uint64_t word;
      std::memcpy(&word, bytes + s, sizeof(word));
      bits |= word;
    }
    if (bits == 0) {
      for (uint32_t s = 0; s < 18; ++s) std::memset(&output[s][sb], 0, sizeof(extended));
    } else {
      for (uint32_t s = 0; s < 18; ++s) output[s][sb] = prev[s];
    }
  }
  std::memset(halves.next + 18 * n, 0, 18 * (subbands - n) * sizeof(exact_pair));
}

}  // namespace

void layer3_hybrid_tables() {
  const extended pi = M_PIl;
  for (uint32_t i = 0; i < alias_pairs; ++i) {
    const extended c = alias_c[i];
    const extended root = std::sqrt(1 + c * c);
    alias_cs[i] = 1 / root;
    alias_ca[i] = c / root;
  }
  auto long_sine = [&](int i) { return std::sin(static_cast<extended>(2 * i + 1) * pi / 72); };
  auto short_sine = [&](int i) { return std::sin(static_cast<extended>(i) * pi / 24); };
  for (int i = 0; i < 36; ++i) {
    extended w[4] = {0, 0, 0, 0};
    w[0] = long_sine(i);
    w[1] = i < 18 ? long_sine(i) : i < 24 ? extended{1} : i < 30 ? short_sine(2 * i - 35) : extended{0};
    w[3] = i < 6 ? extended{0} : i < 12 ? short_sine(2 * i - 11) : i < 18 ? extended{1} : long_sine(i);
    const extended scale = extended{0.5} / std::cos(static_cast<extended>(2 * i + 19) * pi / 72);
    hybrid_window[0][i] = w[0] * scale;
    hybrid_window[1][i] = w[1] * scale;
    hybrid_window[3][i] = w[3] * scale;
    hybrid_window[block_short][i] =
        i < 12 ? short_sine(2 * i + 1) * (extended{0.5} / std::cos(static_cast<extended>(2 * i + 7) * pi / 24))
               : extended{0};
  }
  for (int t = 0; t < 4; ++t)
    for (int i = 0; i < 36; ++i) hybrid_window_odd[t][i] = (i & 1) ? -extended(hybrid_window[t][i]) : extended(hybrid_window[t][i]);
  imdct_tables();
}

void layer3_hybrid(extended* values, extended (*output)[32], overlap_channel& overlap, const granule_info& record) {
  const overlap_pair halves = flip(overlap);
  const uint32_t n = transformed_subbands(record);
  transform_granule(values, record, n, {output, halves.previous, halves.next});
  pass_upper_subbands(n, output, halves);
}

void layer3_hybrid_mix(extended* values0, extended* values1, extended (*output)[32], overlap_channel& overlap,
                       const granule_info& record0, const granule_info& record1) {
  extended z0[subbands * 18], z1[subbands * 18];
  exact_pair z0_next[subbands * 18], z1_next[subbands * 18];
  const uint32_t n0 = transformed_subbands(record0), n1 = transformed_subbands(record1);
  hybrid_target target0{nullptr, nullptr, nullptr, true, z0, z0_next}, target1{nullptr, nullptr, nullptr, true, z1, z1_next};
  transform_granule(values0, record0, n0, target0);
  transform_granule(values1, record1, n1, target1);
  const uint32_t n = n0 > n1 ? n0 : n1;
  const overlap_pair halves = flip(overlap);
  for (uint32_t sb = 0; sb < n; ++sb) {
    const bool has_a = sb < n0, has_b = sb < n1;
    auto a = [&](uint32_t i) { return i < 18 ? z0[18 * sb + i] : extended(z0_next[18 * sb + i - 18]); };
    auto b = [&](uint32_t i) { return i < 18 ? z1[18 * sb + i] : extended(z1_next[18 * sb + i - 18]); };
    for (uint32_t i = 0; i < 36; ++i) {
      const extended mixed = ((has_a ? a(i) : extended{0}) + (has_b ? b(i) : extended{0})) * extended{0.5};
      if (i < 18) output[i][sb] = mixed + extended(halves.previous[18 * sb + i]);
      else halves.next[18 * sb + i - 18] = mixed;
    }
  }
  pass_upper_subbands(n, output, halves);
}
