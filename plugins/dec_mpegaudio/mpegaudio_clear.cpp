#include "mpeg_stream_state.h"
#include "mpegaudio_module.h"

void mpegaudio_clear(audio_record* audio, uint32_t flags) {
  mpeg_stream_state& state = state_of(audio);
  byte_buffer_reset(state.input);
  state.frame_length = 0;
  state.sync_count = 0;
  state.good_frames = 0;
  // What an earlier search skipped does not concern the stream from its new position.
  state.resync_mark = 0;
  if (flags & DEC_CLEAR_RESTART) {
    frame_decoder_reset(*state.decoder);
    // The first frame found is accepted and output at once; start trimming applies again.
    state.sync_count = state.sync_needed;
    state.good_frames = state.warmup_frames;
    state.frame_counter = 0;
  } else {
    state.frame_counter = state.skip_frames + 2;
    state.mpeg_flags &= static_cast<uint8_t>(~MPEG_FIRST_DECODE);
  }
  frame_decoder_clear(*state.decoder);
  if (flags & (DEC_CLEAR_RESTART | DEC_CLEAR_RESET)) synth_stage_clear(*state.decoder);
}
