// Per-stream state of the layer III filterbank: for each channel the overlap halves of the
// previous and the next granule (subband-major, 18 per subband) and the toggle that picks them.
// The halves are extended values held as exact pairs: each is written once and read once, and
// on the x87 a pair costs less to store and to load than the 80-bit format.
#pragma once

#include <cstdint>

#include "exact_pair.h"

struct overlap_channel {
  exact_pair arrays[2][576];
  uint8_t overlap_toggle;
};

struct overlap_store {
  overlap_channel channel[2];
};
