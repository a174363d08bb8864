// The Speex header packet: checked, then a decoder in its mode replaces any earlier one.

#include <cstddef>
#include <cstring>

#include "celp_module.h"

namespace {

// The library clamps the channel count it reports, so the count is read as the packet has it.
int32_t stored_channels(const uint8_t* packet) {
  uint8_t bytes[4];
  std::memcpy(bytes, packet + offsetof(SpeexHeader, nb_channels), 4);
  return static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
}

bool acceptable(const SpeexHeader& header, int32_t channels) {
  if (header.mode < 0 || header.mode > 2) return false;
  if (header.speex_version_id > 1) return false;
  if (header.mode_bitstream_version != speex_lib_get_mode(header.mode)->bitstream_version) return false;
  if (channels < 1 || channels > 2) return false;  // one frame widens to two channels at most
  return header.extra_headers >= 0 && header.extra_headers <= celp_most_extra_headers;
}

}  // namespace

int celp_process_header(celp_private* state, stream_record* stream) {
  stream->bytes_used = stream->buffer_fill;
  // The library reads the magic before it checks the length: a short packet never reaches it.
  if (stream->buffer == nullptr || stream->buffer_fill < celp_header_bytes) return 0;
  SpeexHeader* header =
      speex_packet_to_header(reinterpret_cast<char*>(stream->buffer), static_cast<int>(stream->buffer_fill));
  if (header == nullptr) return 0;
  if (!acceptable(*header, stored_channels(stream->buffer))) {
    speex_header_free(header);
    return 0;
  }
  if (state->decoder != nullptr) speex_decoder_destroy(state->decoder);
  state->decoder = speex_decoder_init(speex_lib_get_mode(header->mode));
  if (state->decoder == nullptr) {
    speex_header_free(header);
    return 0;
  }
  speex_decoder_ctl(state->decoder, SPEEX_SET_ENH, &state->enhancement);
  speex_decoder_ctl(state->decoder, SPEEX_GET_FRAME_SIZE, &state->frame_size);
  if (state->channels != 1) speex_decoder_ctl(state->decoder, SPEEX_SET_HANDLER, &state->stereo_callback);
  // A header read again after a restart keeps the first header's rate and channels.
  if (state->sample_rate == 0) state->sample_rate = header->rate;
  speex_decoder_ctl(state->decoder, SPEEX_SET_SAMPLING_RATE, &state->sample_rate);
  state->frames_per_packet = header->frames_per_packet;
  if (state->channels == -1) state->channels = header->nb_channels;
  state->extra_headers = header->extra_headers;
  speex_header_free(header);
  return 1;
}
