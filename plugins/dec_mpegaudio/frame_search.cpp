#include "frame_header.h"
#include "mpeg_stream_state.h"

namespace {

// Skips one byte of an invalid header; true when the search has used up its allowance.
bool skip_invalid_byte(mpeg_stream_state& state, uint32_t& skipped) {
  state.sync_count = 0;
  state.resync_mark = 2;
  byte_buffer_skip(state.input, 1);
  return ++skipped >= frame_search_limit;
}

// Skips bytes up to the next header whose frame is wholly buffered and returns the frame's
// length, or MODULE_ERR_NO_DATA or MODULE_ERR_STREAM. `skipped` counts the bytes skipped over
// the whole search. With `first_frame`, an invalid header, or a frame not yet whole while no
// frame is synced, drops the reference header.
int32_t next_whole_frame(mpeg_stream_state& state, bool first_frame, uint32_t& skipped) {
  mpeg_frame_decoder& decoder = *state.decoder;
  for (;;) {
    const uint32_t unread = byte_buffer_bytes_left(state.input);
    if (unread < 5) return MODULE_ERR_NO_DATA;
    const int32_t length = parse_frame_header(decoder, byte_buffer_read_pointer(state.input));
    if (length < 0) {
      if (first_frame) decoder.reference_header = 0;
      if (skip_invalid_byte(state, skipped)) return MODULE_ERR_STREAM;
      continue;
    }
    if (unread >= static_cast<uint32_t>(length)) return length;
    if (first_frame && state.sync_count == 0) decoder.reference_header = 0;
    return MODULE_ERR_NO_DATA;
  }
}

}  // namespace

int32_t find_frame_header(mpeg_stream_state& state) {
  uint32_t skipped = 0;
  const int32_t length = next_whole_frame(state, true, skipped);
  return length < 0 ? length : 0;
}

int32_t sync_frames(mpeg_stream_state& state, search_mode mode) {
  mpeg_frame_decoder& decoder = *state.decoder;
  const bool first_frame = mode == search_mode::first_frame;
  uint32_t skipped = 0;
  for (;;) {
    const int32_t length = next_whole_frame(state, first_frame, skipped);
    if (length < 0) return length;
    read_frame(decoder, byte_buffer_read_pointer(state.input));
    state.sync_count += 1;
    if (state.sync_count >= state.sync_needed) {
      state.frame_length = static_cast<uint32_t>(length);
      return 0;
    }
    byte_buffer_skip(state.input, length);
  }
}
