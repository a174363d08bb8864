#include "input_store.h"
#include "mpeg_stream_state.h"
#include "mpegaudio_module.h"
#include "synth_stage.h"

namespace {

// Samples of warm-up frames, which are synthesised but not delivered (shared scratch).
float warmup_samples[2 * 1152];

int32_t pass_frame_through(mpeg_stream_state& state, audio_record& audio) {
  const int32_t found = sync_frames(state, search_mode::decode);
  if (found != 0) return found;
  byte_buffer_read(state.input, audio.pcm_buffer, state.frame_length);
  audio.pcm_count = state.frame_length;
  state.frame_length = 0;
  return MODULE_OK;
}

}  // namespace

int32_t mpegaudio_decode(audio_record* audio, stream_record* stream) {
  mpeg_stream_state& state = state_of(audio);
  if (audio->decoder_options & DECODER_OPTION_PASSTHROUGH) {
    stream->bytes_used = input_store_put(state, stream->buffer, stream->buffer_fill);
    return pass_frame_through(state, *audio);
  }

  if (state.frame_length != 0) {
    byte_buffer_skip(state.input, static_cast<int32_t>(state.frame_length));
    state.frame_length = 0;
  }
  stream->bytes_used = input_store_put(state, stream->buffer, stream->buffer_fill);
  if (gapless_lookahead_wait(state, *stream, stream->bytes_used > 0)) return MODULE_OK;

  const int32_t found = sync_frames(state, search_mode::decode);
  if (found != 0) {
    state.mpeg_flags |= MPEG_INPUT_DRY;
    return found;
  }
  // Counted per frame found, so that trimming does not depend on the player's block size.
  state.frame_counter += 1;
  if (state.resync_mark != 0) {
    state.good_frames = 0;
    state.resync_mark = 0;
  }
  if (state.mpeg_flags & MPEG_FIRST_DECODE) {
    nogap_restore(state);  // only when this file continues the previous one
    state.mpeg_flags &= static_cast<uint8_t>(~MPEG_FIRST_DECODE);
  }
  mpeg_frame_decoder& decoder = *state.decoder;
  if (state.frame_counter <= state.skip_frames) {
    // Frame 1 is the header frame and carries no audio. Frames after it that lie wholly inside
    // the encoder delay are not output, but they are decoded: the first frame delivered needs
    // their bit reservoir, their overlap and their synthesis history.
    if (state.frame_counter > 1 && decode_frame(decoder, audio->channel_mode) == 0)
      synth_granules(*decoder.stage, warmup_samples);
    return MODULE_OK;
  }

  const bool decoded = decode_frame(decoder, audio->channel_mode) == 0;
  state.good_frames = decoded ? state.good_frames + 1 : 0;
  if (state.good_frames < state.warmup_frames) {
    // A warm-up frame still runs through the filter bank, so that the first frame delivered
    // starts from the stream's synthesis history rather than from what preceded a seek.
    if (decoded) synth_granules(*decoder.stage, warmup_samples);
    return MODULE_OK;
  }

  synth_granules(*decoder.stage, static_cast<float*>(audio->pcm_buffer));
  audio->pcm_count = state.frame_samples;
  gapless_trim_output(state, *audio);
  return MODULE_OK;
}
