// Trimming of the encoder delay from the front and the padding from the end of the stream, so
// that a file with a LAME tag plays exactly the samples that were encoded. Which frame is the
// last one with audio is told by counting the whole frames buffered behind it; the decoder
// waits for enough of them while input still arrives, so the result does not depend on how
// the player cuts its input into blocks. Data that is not a frame ends the count: what follows
// the last frame (a trailing tag) is no audio.
#include "common/byte_buffer.h"
#include "common/mem.h"
#include "frame_header.h"
#include "mpeg_stream_state.h"

namespace {

// A layer III decoder's output lags its input by 529 samples (the filterbank's 528, and one):
// the start trim takes them with the encoder delay, and the end trim leaves them out of the
// padding, which the encoder makes long enough to cover them.
constexpr uint32_t layer3_decoder_delay = 529;

struct frames_ahead {
  uint32_t count;
  bool stream_ends;  // 14336 bytes that are not a frame follow the frames counted
};

// Whole frames from the read position of `input` after skipping `skip` bytes, up to `limit`.
frames_ahead count_frames_at(byte_buffer input, mpeg_frame_decoder decoder, uint32_t skip, uint32_t limit) {
  if (skip) byte_buffer_skip(&input, static_cast<int32_t>(skip));  // at or past the end: nothing follows
  frames_ahead ahead{0, false};
  uint32_t skipped = 0;
  while (ahead.count < limit) {
    const uint32_t left = byte_buffer_bytes_left(&input);
    if (left <= 4) break;
    const uint8_t* at = byte_buffer_read_pointer(&input);
    const int32_t length = parse_frame_header(decoder, at);
    if (length < 0) {
      if (++skipped >= frame_search_limit) {
        ahead.stream_ends = true;
        break;
      }
      byte_buffer_skip(&input, 1);
      continue;
    }
    if (static_cast<uint32_t>(length) > left) break;  // not wholly buffered
    byte_buffer_skip(&input, length);
    ++ahead.count;
  }
  return ahead;
}

// Whole frames buffered after the current one (frame_length bytes at the read position), at
// most `limit`; the frames before data that is not a frame are all there are. Moves nothing.
uint32_t count_buffered_frames(const mpeg_stream_state& state, uint32_t limit) {
  // Copies of the input record (sharing its store) and of the frame decoder: neither the real
  // read position nor the real header state moves.
  return count_frames_at(*state.input, *state.decoder, state.frame_length, limit).count;
}

}  // namespace

bool gapless_lookahead_wait(const mpeg_stream_state& state, const stream_record& stream, bool took_input) {
  if (state.encoder_padding <= 0 || !took_input) return false;
  if (byte_buffer_bytes_left(state.input) < stream.frame_bytes) return true;
  // Frame lengths vary (VBR): count frames, not bytes. The frame to decode and padding_frames + 1
  // behind it.
  const uint32_t wanted = state.padding_frames + 2;
  const frames_ahead found = count_frames_at(*state.input, *state.decoder, 0, wanted);
  return !found.stream_ends && found.count < wanted;
}

void gapless_frames_from_tag(mpeg_stream_state& state, uint32_t pcm_block, uint32_t output_channels) {
  if (pcm_block == 0) return;
  const uint32_t lag = state.decoder->layer == 3 ? layer3_decoder_delay : 0;
  if (state.encoder_delay > 0) {
    // A file that continues the previous one starts from that stream's history, in which the
    // lag was already taken at the previous file's start.
    const uint32_t delay = static_cast<uint32_t>(state.encoder_delay) + ((state.lame_flags & NOGAP_CONTINUES) ? 0 : lag);
    state.skip_frames = delay / pcm_block + 1;  // + 1: the header frame
    state.start_trim = (delay % pcm_block) * output_channels;
  }
  if (state.encoder_padding > 0) {
    const uint32_t tag_padding = static_cast<uint32_t>(state.encoder_padding);
    const uint32_t padding = tag_padding > lag ? tag_padding - lag : 0;
    state.padding_frames = padding / pcm_block;
    state.end_trim = (padding % pcm_block) * output_channels;
  }
}

void gapless_enlarge_frame_bytes(mpeg_stream_state& state, stream_record& stream) {
  if (state.encoder_padding <= 0 || (state.mpeg_flags & MPEG_FRAME_BYTES_SET)) return;
  stream.frame_bytes *= state.padding_frames + 2;
  state.mpeg_flags |= MPEG_FRAME_BYTES_SET;
}

void gapless_trim_output(mpeg_stream_state& state, audio_record& audio) {
  if (state.encoder_delay > 0 && state.frame_counter == state.skip_frames + 1 && state.start_trim < audio.pcm_count) {
    audio.pcm_count -= state.start_trim;
    float* pcm = static_cast<float*>(audio.pcm_buffer);
    mem_copy(pcm, pcm + state.start_trim, audio.pcm_count * sizeof(float));
  }
  if (state.encoder_padding > 0) {
    const uint32_t behind = count_buffered_frames(state, state.padding_frames + 1);
    if (behind > state.padding_frames) return;  // output whole
    if (behind == state.padding_frames) {
      // The last frame with audio. A frame that lost its front already keeps what is left
      // of it: the padding only ever shortens the count.
      audio.pcm_count = audio.pcm_count > state.end_trim ? audio.pcm_count - state.end_trim : 0;
    } else {
      audio.pcm_count = 0;  // wholly in the padding
    }
  }
}
