// The decoder's state of one stream, owned through the audio record's module_data.
#ifndef SRC_COHERENT_COHERENT_PRIVATE_H
#define SRC_COHERENT_COHERENT_PRIVATE_H

#include <cstdint>

#include "boundary/decoder.h"
#include "common/byte_buffer.h"
#include "dca_library.h"

inline constexpr uint32_t COHERENT_INPUT_BYTES = 65536;  // the byte buffer's store holds twice this
inline constexpr int32_t COHERENT_MIN_SYNC_BYTES = 14;   // what dca_syncinfo reads of a header
inline constexpr int32_t COHERENT_ALL_OUTPUT_FLAGS = 0xBF;
inline constexpr uint32_t COHERENT_BLOCK_SAMPLES = 256;
inline constexpr uint32_t COHERENT_MAX_ARRANGEMENT = 9;
inline constexpr uint32_t COHERENT_MAP_BYTES = 9;
inline constexpr uint32_t COHERENT_TEXT_BYTES = 16;

// libdca parses a frame without bounds checks, and the blocks of a frame are decoded from the
// bytes dca_frame was given. So each frame is decoded from a copy with zeroed room behind it,
// which also stays put while the input buffer moves its data.
inline constexpr uint32_t COHERENT_FRAME_COPY_BYTES = 32768 + 262144;

struct coherent_dec_private {
  byte_buffer* input;
  dca_state_t* decoder;
  int32_t stream_flags;  // DCA_CHANNEL_MASK arrangement, DCA_LFE
  int32_t sample_rate;
  int32_t bit_rate;
  int32_t frame_length;
  int32_t output_flags;
  float level;
  int32_t frame_size;   // bytes of the accepted frame still at the front of the input; 0 when none
  int32_t blocks_left;  // blocks of 256 samples still to decode from it
  int32_t good_frames;  // consecutive frames that parsed during synchronisation
  // What this module allocated into the audio record, so that only that is ever freed.
  uint8_t* own_channel_map;
  char* own_channel_text;
  uint8_t* frame_copy;        // COHERENT_FRAME_COPY_BYTES, zero behind the frame it holds
  uint32_t frame_copy_dirty;  // bytes at its front that copies have written since it was zeroed
};

extern const uint8_t coherent_channel_counts[COHERENT_MAX_ARRANGEMENT + 1];
extern const uint8_t coherent_channel_maps[COHERENT_MAX_ARRANGEMENT + 1][COHERENT_MAP_BYTES];

// 0 when a frame is accepted at the front of the input, MODULE_ERR_NO_DATA when more bytes are
// needed, MODULE_ERR_STREAM when this call's budgets are used up.
int32_t coherent_dec_sync(coherent_dec_private* state, const stream_record* stream);
int32_t coherent_dec_stream_info(audio_record* audio);
void coherent_dec_reset_history(coherent_dec_private* state);

inline coherent_dec_private* coherent_state_of(const audio_record* audio) {
  return static_cast<coherent_dec_private*>(audio->module_data);
}

#endif
