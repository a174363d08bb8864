// Alias reduction, fused with the pre-additions of the 36-point transform: the butterflies
// across each boundary between neighbouring subbands that undo the aliasing of the polyphase
// filterbank for long blocks, and the neighbour sums that turn the transform into two 9-point
// cosine sums (layer3_imdct.cpp). Each line is loaded once, and the results go out as the exact
// pairs that the transform reads several times.
#include "layer3.h"

exact_pair alias_cs[alias_pairs];
exact_pair alias_ca[alias_pairs];

namespace {

constexpr int lines = 18;
constexpr int pairs = static_cast<int>(alias_pairs);

// One subband: its lines 17 down to 0 stream through the pre-additions x[k] += x[k - 1]
// (k = 17..1) and x[k] += x[k - 2] (odd k = 17..3), in the order those steps read them; lines
// 10..17 come out of the butterflies with the next subband (when `Upper`), whose reduced lines
// 0..7 go to `next_low`; lines 0..7 come from `low` when a lower boundary reduced them.
template <bool Lower, bool Upper>
inline void reduce_and_preadd(const extended* x, const exact_pair* low, const extended* next_x, exact_pair* next_low,
                              exact_pair* out) {
  auto line = [&](int k) -> extended {
    if (k >= lines - pairs) {
      if constexpr (Upper) {
        const int i = lines - 1 - k;
        const extended u = x[k], d = next_x[i];
        const extended cs = alias_cs[i], ca = alias_ca[i];
        next_low[i] = d * cs + u * ca;
        return u * cs - d * ca;
      }
    } else if (k < pairs) {
      if constexpr (Lower) return low[k];
    }
    return x[k];
  };
  // y[k] = x[k] + x[k - 1]; an even line keeps y[k], an odd one y[k] + y[k - 2], so an odd sum
  // waits for the next one down.
  extended current = line(lines - 1);
  extended pending = 0;
#pragma GCC unroll 17
  for (int k = lines - 1; k >= 1; --k) {
    const extended below = line(k - 1);
    const extended y = current + below;
    if (k & 1) {
      if (k < lines - 1) out[k + 2] = pending + y;
      pending = y;
    } else {
      out[k] = y;
    }
    current = below;
  }
  out[1] = pending;
  out[0] = current;
}

}  // namespace

void layer3_antialias(const extended* values, uint32_t subbands, exact_pair* inputs) {
  // Lines 0..7 of a subband after its lower boundary, kept from the pass over the subband below;
  // two sets, since a subband reads one while it fills the other.
  exact_pair reduced[2][alias_pairs];
  for (uint32_t sb = 0; sb < subbands; ++sb) {
    const extended* x = values + lines * sb;
    const exact_pair* low = reduced[sb & 1];
    exact_pair* next_low = reduced[(sb + 1) & 1];
    exact_pair* out = inputs + lines * sb;
    const bool upper = sb + 1 < subbands;
    if (sb == 0) {
      if (upper) reduce_and_preadd<false, true>(x, low, x + lines, next_low, out);
      else reduce_and_preadd<false, false>(x, low, x + lines, next_low, out);
    } else {
      if (upper) reduce_and_preadd<true, true>(x, low, x + lines, next_low, out);
      else reduce_and_preadd<true, false>(x, low, x + lines, next_low, out);
    }
  }
}
