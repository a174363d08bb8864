// Stands in for the layer III frame driver until it lands: every layer III frame is refused.
#include "layer_decoders.h"

int32_t layer3_decode(mpeg_frame_decoder&, uint32_t) { return 2; }
