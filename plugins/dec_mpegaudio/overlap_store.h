// Per-stream state of the layer III filterbank: for each channel the overlap halves of the
// previous and the next granule (subband-major, 18 per subband) and the toggle that picks them.
#pragma once

#include <cstdint>

#include "extended.h"

struct overlap_channel {
  extended arrays[2][576];
  uint8_t overlap_toggle;
};

struct overlap_store {
  overlap_channel channel[2];
};
