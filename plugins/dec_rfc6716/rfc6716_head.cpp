// The Opus identification header, read through a byte buffer laid over the player's copy.
// Bytes missing at its end read as 0.
#include <cstring>

#include "common/byte_buffer.h"
#include "rfc6716_module.h"

int rfc6716_parse_head(rfc6716_private* state, const stream_record* stream) {
  byte_buffer head;
  // The buffer only reads: the store is not written through it.
  byte_buffer_init(&head, static_cast<uint8_t*>(const_cast<void*>(stream->codec_private)), stream->codec_private_size);
  if (byte_buffer_bytes_left(&head) < 8 || std::memcmp(byte_buffer_read_pointer(&head), "OpusHead", 8) != 0) return 0;
  byte_buffer_skip(&head, 8);
  if (byte_buffer_read_u8(&head) & 0xF0) return 0;  // a later major version
  state->channels = byte_buffer_read_u8(&head);
  // The decoder writes this many channels into the player's buffer, which holds at most eight.
  if (state->channels == 0 || state->channels > rfc6716_most_channels) return 0;
  byte_buffer_skip(&head, 2);  // pre-skip, never applied
  byte_buffer_skip(&head, 4);  // input sample rate
  byte_buffer_skip(&head, 2);  // output gain, never applied
  state->mapping_family = byte_buffer_read_u8(&head);
  if (state->mapping_family == 0) {
    if (state->channels > 2) return 0;
    // One stream, coupled when the header says stereo, whatever the player preset.
    state->streams = 1;
    state->coupled_streams = static_cast<uint8_t>(state->channels - 1);
    state->mapping[0] = 0;
    state->mapping[1] = 1;
    return 1;
  }
  state->streams = byte_buffer_read_u8(&head);
  state->coupled_streams = byte_buffer_read_u8(&head);
  if (state->coupled_streams > state->streams) return 0;
  for (uint32_t i = 0; i < state->channels; ++i) state->mapping[i] = byte_buffer_read_u8(&head);
  return 1;
}
