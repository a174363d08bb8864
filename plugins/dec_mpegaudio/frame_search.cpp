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

}  // namespace

int32_t find_frame_header(mpeg_stream_state& state) {
  mpeg_frame_decoder& decoder = *state.decoder;
  uint32_t skipped = 0;
  for (;;) {
    if (byte_buffer_bytes_left(state.input) < 5) return MODULE_ERR_NO_DATA;
    const int32_t length = parse_frame_header(decoder, byte_buffer_read_pointer(state.input));
    if (length < 0) {
      decoder.reference_header = 0;
      if (skip_invalid_byte(state, skipped)) return MODULE_ERR_STREAM;
      continue;
    }
    if (byte_buffer_bytes_left(state.input) >= static_cast<uint32_t>(length)) return 0;
    if (state.sync_count == 0) decoder.reference_header = 0;
    return MODULE_ERR_NO_DATA;
  }
}

int32_t sync_frames(mpeg_stream_state& state, search_mode mode) {
  mpeg_frame_decoder& decoder = *state.decoder;
  const bool first_frame = mode == search_mode::first_frame;
  uint32_t skipped = 0;
  for (;;) {
    const uint32_t unread = byte_buffer_bytes_left(state.input);
    if (unread < 5) return MODULE_ERR_NO_DATA;
    uint8_t* header = byte_buffer_read_pointer(state.input);
    const int32_t length = parse_frame_header(decoder, header);
    if (length < 0) {
      if (first_frame) decoder.reference_header = 0;
      if (skip_invalid_byte(state, skipped)) return MODULE_ERR_STREAM;
      continue;
    }
    if (unread < static_cast<uint32_t>(length)) {
      if (first_frame && state.sync_count == 0) decoder.reference_header = 0;
      return MODULE_ERR_NO_DATA;
    }
    read_frame(decoder, header);
    state.sync_count += 1;
    if (state.sync_count >= state.sync_needed) {
      state.frame_length = static_cast<uint32_t>(length);
      return 0;
    }
    byte_buffer_skip(state.input, length);
  }
}
