/*
 * Takes a stream from its first bytes to its first accepted frame, then reports that frame's
 * parameters to the player. Input is stored first, then leading tags and the VBR header are dealt
 * with, and only then does the frame search run. Progress stays in the stream state, so a call
 * that ran out of data can be repeated with more input.
 */
#include "input_store.h"
#include "mpeg_stream_state.h"
#include "mpegaudio_module.h"

namespace {

constexpr uint32_t id3v2_header_bytes = 10;

// Skips the leading ID3v2 tags, one after the other. MODULE_ERR_NO_DATA while a tag is still
// being skipped, or while too few bytes are buffered to tell whether one starts here.
int32_t skip_id3v2_tags(mpeg_stream_state& state) {
  for (;;) {
    if (state.id3_bytes_left == 0) {
      if (byte_buffer_bytes_left(state.input) < id3v2_header_bytes) return MODULE_ERR_NO_DATA;
      state.id3_bytes_left = id3v2_tag_size(byte_buffer_read_pointer(state.input));
      if (state.id3_bytes_left == 0) return 0;
    }
    const uint32_t unread = byte_buffer_bytes_left(state.input);
    const uint32_t skip = unread < state.id3_bytes_left ? unread : state.id3_bytes_left;
    byte_buffer_skip(state.input, static_cast<int32_t>(skip));
    state.id3_bytes_left -= skip;
    // With a 5000-byte tag and 2000 bytes buffered, 3000 remain here and the next call resumes the
    // skip.
    if (state.id3_bytes_left != 0) return MODULE_ERR_NO_DATA;
  }
}

}  // namespace

int32_t mpegaudio_first_frame(audio_record* audio, stream_record* stream) {
  mpeg_stream_state& state = state_of(audio);
  stream->bytes_used = input_store_put(state, stream->buffer, stream->buffer_fill);

  if (state.sync_count == 0) {
    const int32_t tags = skip_id3v2_tags(state);
    if (tags != 0) return tags;
    if (!(audio->bitrate_kbps != 0 && (stream->stream_flags & 0x04))) {
      const int32_t vbr = parse_vbr_header(state, *stream);
      if (vbr != 0) return vbr;
    }
  }

  // Replaces the 2 or 1 that mpegaudio_open chose.
  state.sync_needed = 3;
  const int32_t found = sync_frames(state, search_mode::first_frame);
  if (found != 0) return found;
  report_stream_info(state, *audio, *stream);

  if (stream->frame_bytes == 0) stream->frame_bytes = state.frame_length;
  gapless_enlarge_frame_bytes(state, *stream);
  if (state.lame_flags & NOGAP_FOLLOWS) nogap_alloc();
  return MODULE_OK;
}
