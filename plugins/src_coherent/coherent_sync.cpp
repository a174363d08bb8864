// Frame synchronisation: finds the next frame that libdca accepts at the front of the input.
#include <cstring>

#include "coherent_private.h"

namespace {

constexpr int32_t skip_budget = 262144;   // one-byte skips per call
constexpr int32_t bad_frame_budget = 64;  // frames refused by dca_frame per call
constexpr uint8_t stream_flag_decode_first = 0x04;

// dca_frame on a copy of the frame with zeroed room behind it; libdca keeps reading that copy
// in the dca_block calls that follow.
bool parse_frame(coherent_dec_private& state, int32_t size) {
  const uint8_t* frame = byte_buffer_read_pointer(state.input);
  const uint32_t bytes = static_cast<uint32_t>(size);
  std::memcpy(state.frame_copy, frame, bytes);
  // Only what an earlier, longer frame left behind this one needs zeroing again.
  if (state.frame_copy_dirty > bytes) std::memset(state.frame_copy + bytes, 0, state.frame_copy_dirty - bytes);
  state.frame_copy_dirty = bytes;
  // Ask for the stream's own arrangement, unscaled: libdca refuses to downmix into anything
  // else, so every frame of the stream comes out as it was coded.
  state.output_flags = state.stream_flags;
  state.level = 1.0f;
  return dca_frame(state.decoder, state.frame_copy, &state.output_flags, &state.level, 0) == 0;
}

}  // namespace

int32_t coherent_dec_sync(coherent_dec_private* state, const stream_record* stream) {
  if (state->decoder == nullptr) return MODULE_ERR_STREAM;
  int32_t skips = 0, bad_frames = 0;
  for (;;) {
    const uint32_t left = byte_buffer_bytes_left(state->input);
    if (left < uint32_t(COHERENT_MIN_SYNC_BYTES)) return MODULE_ERR_NO_DATA;
    const int32_t size = dca_syncinfo(state->decoder, byte_buffer_read_pointer(state->input), &state->stream_flags,
                                      &state->sample_rate, &state->bit_rate, &state->frame_length);
    if (size <= 0) {
      state->good_frames = 0;
      byte_buffer_skip(state->input, 1);
      if (++skips >= skip_budget) return MODULE_ERR_STREAM;
      continue;
    }
    if (left < uint32_t(size)) return MODULE_ERR_NO_DATA;
    // An arrangement beyond the channel maps could never be reported: such a frame is bad.
    const bool known = uint32_t(state->stream_flags & DCA_CHANNEL_MASK) <= COHERENT_MAX_ARRANGEMENT;
    if (!known || uint32_t(size) > COHERENT_FRAME_COPY_BYTES || !parse_frame(*state, size)) {
      state->good_frames = 0;
      byte_buffer_skip(state->input, size);
      if (++bad_frames >= bad_frame_budget) return MODULE_ERR_STREAM;
      continue;
    }
    state->good_frames += 1;
    if (state->good_frames >= 2 || (stream->stream_flags & stream_flag_decode_first) != 0) {
      state->blocks_left = dca_blocks_num(state->decoder);
      dca_dynrng(state->decoder, nullptr, nullptr);
      state->frame_size = size;
      return 0;
    }
    // The first good frame after a failure, a clear or the open only proves the sync.
    byte_buffer_skip(state->input, size);
  }
}

void coherent_dec_reset_history(coherent_dec_private* state) {
  // libdca offers no reset of its filter and prediction history: a fresh state starts from zero.
  if (state->decoder != nullptr) dca_free(state->decoder);
  state->decoder = dca_init(0);
}
