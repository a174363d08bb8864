// Stands in for the layer II decoder until it lands: frames decode as silence.
#include "layer_decoders.h"
#include "mpeg_frame_decoder.h"
#include "tables_layer2.h"

void layer2_select_table(mpeg_frame_decoder& decoder) {
  decoder.alloc_table = layer2_alloc_table[0];
  decoder.subband_limit = 27;
  decoder.joint_bound = 27;
}

void layer2_decode(mpeg_frame_decoder& decoder) {
  for (int h = 0; h < 2; ++h)
    for (auto& channel : decoder.hybrid[h])
      for (auto& slot : channel)
        for (auto& value : slot) value = 0;
}
