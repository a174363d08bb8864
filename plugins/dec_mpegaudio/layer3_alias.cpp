// Alias reduction: the butterflies across each boundary between neighbouring subbands that undo
// the aliasing of the polyphase filterbank for long blocks.
#include "layer3.h"

extended alias_cs[alias_pairs];
extended alias_ca[alias_pairs];

void layer3_antialias(extended* values, uint32_t subbands) {
  // The butterflies of different boundaries touch disjoint lines (0..7 and 10..17 of a
  // subband), so each coefficient pair is loaded once and swept across all boundaries.
  for (uint32_t i = 0; i < alias_pairs; ++i) {
    const extended cs = alias_cs[i], ca = alias_ca[i];
    for (uint32_t sb = 1; sb < subbands; ++sb) {
      extended& lower = values[18 * sb - 1 - i];  // line 17 - i of subband sb - 1
      extended& upper = values[18 * sb + i];      // line i of subband sb
      const extended u = lower, d = upper;
      lower = u * cs - d * ca;
      upper = d * cs + u * ca;
    }
  }
}
