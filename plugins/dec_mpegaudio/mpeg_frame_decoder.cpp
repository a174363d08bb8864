#include "mpeg_frame_decoder.h"

#include <cstring>

#include "common/mem.h"
#include "equalizer_stage.h"
#include "frame_bit_reader.h"
#include "granule_info.h"
#include "layer_decoders.h"
#include "overlap_store.h"
#include "synth_stage.h"

mpeg_frame_decoder* frame_decoder_create() {
  if (!decoder_tables_init()) return nullptr;
  auto* decoder = static_cast<mpeg_frame_decoder*>(mem_calloc(1, sizeof(mpeg_frame_decoder)));
  if (decoder == nullptr) return nullptr;
  // The whole layout: headroom, two halves and the spare bytes behind them.
  decoder->frame_buffer = static_cast<uint8_t*>(mem_calloc(1, frame_buffer_bytes));
  if (decoder->frame_buffer == nullptr) {
    frame_decoder_destroy(decoder);
    return nullptr;
  }
  decoder->frame_area = decoder->frame_buffer + frame_headroom_bytes;
  frame_decoder_reset(*decoder);

  decoder->scalefactors = scalefactor_buffer;
  decoder->spectrum = shared_tables.spectrum;
  decoder->hybrid = shared_tables.hybrid_output;
  mem_fill(decoder->scalefactors, 0, scalefactor_buffer_bytes);
  mem_fill(decoder->spectrum, 0, static_cast<uint32_t>(extended_bytes(spectrum_values)));
  mem_fill(decoder->hybrid, 0, static_cast<uint32_t>(extended_bytes(hybrid_output_values)));

  decoder->overlap = static_cast<overlap_store*>(mem_calloc(1, sizeof(overlap_store)));
  if (decoder->overlap != nullptr) decoder->stage = synth_stage_create(decoder->hybrid);
  if (decoder->stage == nullptr) {
    frame_decoder_destroy(decoder);
    return nullptr;
  }
  decoder->stage->halves = 2;
  return decoder;
}

void frame_decoder_destroy(mpeg_frame_decoder* decoder) {
  if (decoder == nullptr) return;
  mem_free(decoder->frame_buffer);
  mem_free(decoder->overlap);
  synth_stage_destroy(decoder->stage);
  mem_free(decoder);
}

void frame_decoder_reset(mpeg_frame_decoder& decoder) {
  decoder.half_index = 0;
  decoder.current_frame_size = 0;
  decoder.previous_frame_size = 0;
  decoder.parsed_frame_length = 0;
  // The next copy goes to half 0 and takes this as its previous frame, of size 0.
  decoder.current_frame = decoder.frame_area + frame_half_bytes;
  decoder.previous_frame = decoder.current_frame;
}

void frame_decoder_clear(mpeg_frame_decoder& decoder) {
  mem_fill(decoder.scalefactors, 0, scalefactor_buffer_bytes);
  mem_fill(decoder.overlap, 0, sizeof(overlap_store));
}

void synth_stage_clear(mpeg_frame_decoder& decoder) {
  synth_stage& stage = *decoder.stage;
  mem_fill(stage.synth_buffer, 0, synth_buffer_bytes);
  stage.synth_offset = 1;
  eq_history_clear(stage);
}

int32_t read_frame(mpeg_frame_decoder& decoder, const uint8_t* frame) {
  decoder.previous_frame = decoder.current_frame;
  decoder.current_frame = decoder.frame_area + frame_half_bytes * decoder.half_index;
  decoder.half_index ^= 1;
  const uint32_t length = decoder.parsed_frame_length;
  mem_copy(decoder.current_frame, frame, length);
  const uint32_t audio_start = decoder.crc_present ? 6 : 4;
  frame_bits_start(frame_bits, decoder.current_frame + audio_start, length - audio_start);
  decoder.previous_frame_size = decoder.current_frame_size;
  decoder.current_frame_size = length;
  ++decoder.frames_read;
  return 0;
}

uint32_t reservoir_backstep(uint32_t main_data_begin, mpeg_frame_decoder& decoder) {
  // main_data_begin has at most 9 bits: the copy stays inside the headroom or half 0's tail.
  const uint32_t own_start = 4 + decoder.side_info_size;
  uint8_t* main_data = decoder.current_frame + own_start - main_data_begin;
  if (main_data_begin != 0) {
    uint32_t available = main_data_begin;
    // A damaged stream may ask for more than the previous frame's copy holds; what lies in
    // front of that copy inside the buffer is older reservoir data or zeros.
    const uint8_t* source = decoder.previous_frame + decoder.previous_frame_size - main_data_begin;
    if (source < decoder.frame_buffer) {
      const uint32_t missing = static_cast<uint32_t>(decoder.frame_buffer - source);
      mem_fill(main_data, 0, missing);
      source += missing;
      available -= missing;
    }
    // Moves within one buffer, where source and destination may overlap.
    std::memmove(main_data + (main_data_begin - available), source, available);
  }
  const uint32_t own_bytes = decoder.current_frame_size > own_start ? decoder.current_frame_size - own_start : 0;
  frame_bits_start(frame_bits, main_data, own_bytes + main_data_begin);
  return own_bytes;
}

int32_t decode_frame(mpeg_frame_decoder& decoder, uint32_t channel_mode) {
  int32_t result = 0;
  if (decoder.layer == 3)
    result = layer3_decode(decoder, channel_mode);
  else
    layer2_decode(decoder);
  // A single-channel frame in a stream delivered as two channels feeds both of them, rather
  // than leaving the second with the samples of an earlier frame.
  if (result == 0 && decoder.channels == 1 && decoder.output_channels == 2)
    for (uint32_t g = 0; g < decoder.granules; ++g)
      mem_copy(decoder.hybrid[g][1], decoder.hybrid[g][0], sizeof(decoder.hybrid[g][0]));
  return result;
}
