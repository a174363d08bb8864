// Alias reduction: the butterflies across each boundary between neighbouring subbands that undo
// the aliasing of the polyphase filterbank for long blocks.
#include "layer3.h"

extended alias_cs[alias_pairs];
extended alias_ca[alias_pairs];

void layer3_antialias(extended* values, uint32_t subbands) {
  for (uint32_t sb = 1; sb < subbands; ++sb) {
    extended* lower = values + 18 * sb - 1;  // last line of subband sb - 1, going down
    extended* upper = values + 18 * sb;      // first line of subband sb, going up
    for (uint32_t i = 0; i < alias_pairs; ++i) {
      const extended u = lower[-static_cast<int32_t>(i)], d = upper[i];
      lower[-static_cast<int32_t>(i)] = u * alias_cs[i] - d * alias_ca[i];
      upper[i] = d * alias_cs[i] + u * alias_ca[i];
    }
  }
}
