// Layer II frames through the frame decoder: table choice from the header, and the audio data
// read with the frame's bit reader into both halves of hybrid_output.
#include "frame_bit_reader.h"
#include "layer2_decode_core.h"
#include "layer_decoders.h"
#include "mpeg_frame_decoder.h"

namespace {

struct frame_bit_source {
  frame_bit_reader& reader;
  uint32_t read(uint32_t n) { return frame_bits_read(reader, n); }
};

}  // namespace

void layer2_select_table(mpeg_frame_decoder& decoder) {
  uint32_t table = 4;
  if (!decoder.lsf) {
    const uint32_t rate = decoder.sfreq_index < 3 ? decoder.sfreq_index : 0;
    const uint32_t mono = decoder.channels == 1 ? 1 : 0;
    table = layer2_table_index[rate][mono][decoder.bitrate_index & 15];
  }
  decoder.alloc_table = layer2_alloc_table[table];
  decoder.subband_limit = layer2_sblimit[table];
  decoder.joint_bound = layer2_joint_bound(decoder.mode, decoder.mode_extension, decoder.subband_limit);
}

void layer2_decode(mpeg_frame_decoder& decoder) {
  layer2_frame_layout layout;
  layout.alloc_table = decoder.alloc_table;
  layout.subband_limit = decoder.subband_limit;
  layout.joint_bound = decoder.joint_bound;
  layout.channels = decoder.channels;
  frame_bit_source bits{frame_bits};
  layer2_decode_audio(layout, bits, decoder.hybrid);
}
