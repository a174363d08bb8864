/*
 * Keeps one decoder's state in a record hung on the audio record's module_data, from celp_open to
 * celp_close. celp_first_frame must accept a header before celp_decode can give PCM, because the
 * header creates the libspeex decoder. packet_counter tells header packets from audio, and
 * packet_state lets one packet serve several decode calls. celp_clear sets both back without
 * freeing the decoder.
 */
#include <cstdlib>

#include "celp_module.h"

namespace {

celp_private* state_of(audio_record* audio) { return static_cast<celp_private*>(audio->module_data); }

}  // namespace

int32_t celp_open(audio_record* audio, stream_record*) {
  // The zero fill matters: a null decoder, a sample_rate of 0 and a packet_counter of 0 are what
  // celp_process_header and celp_first_frame take as a fresh stream.
  auto* state = static_cast<celp_private*>(std::calloc(1, sizeof(celp_private)));
  if (state == nullptr) return MODULE_ERR_NO_MEMORY;
  audio->module_data = state;
  state->enhancement = 1;
  state->frames_per_packet = 2;
  state->channels = -1;
  state->stereo = SpeexStereoState{1.0f, 0.5f, 1.0f, 1.0f, 0.0f, 0.0f};
  state->stereo_callback.callback_id = SPEEX_INBAND_STEREO;
  state->stereo_callback.func = speex_std_stereo_request_handler;
  // Points into the record itself, so the record must stay at this address while the decoder
  // lives.
  state->stereo_callback.data = &state->stereo;
  speex_bits_init(&state->bits);
  audio->bits_per_sample = 16;
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  return MODULE_OK;
}

void celp_close(audio_record* audio) {
  celp_private* state = state_of(audio);
  if (state == nullptr) return;
  if (state->decoder != nullptr) speex_decoder_destroy(state->decoder);
  speex_bits_destroy(&state->bits);
  std::free(state);
}

// Only the first packet after the open or a restart may be the header; after one failed
// attempt every call fails until a restart.
int32_t celp_first_frame(audio_record* audio, stream_record* stream) {
  celp_private* state = state_of(audio);
  if (state->packet_counter != 0 || celp_process_header(state, stream) == 0) {
    ++state->packet_counter;
    return MODULE_ERR_REJECTED;
  }
  audio->sample_rate = static_cast<uint32_t>(state->sample_rate);
  audio->channels = static_cast<uint32_t>(state->channels);
  audio->out_channels = static_cast<uint32_t>(state->channels);
  audio->pcm_block = static_cast<uint32_t>(state->frame_size);
  return MODULE_OK;
}

// An accepted header leaves packet_counter at 0. With no extra headers the first call here counts
// 1 and passes over the comment packet; the second counts 2 and decodes.
int32_t celp_decode(audio_record* audio, stream_record* stream) {
  celp_private* state = state_of(audio);
  // The comment packet and the extra header packets.
  if (++state->packet_counter <= static_cast<uint32_t>(state->extra_headers) + 1) return MODULE_ERR_NO_OUTPUT;
  if (state->decoder == nullptr) {  // no header accepted, or a failed re-initialisation
    stream->bytes_used = stream->buffer_fill;
    return MODULE_ERR_NO_OUTPUT;
  }
  // The bits are copied into the state, so later calls for the same packet read no new input. With
  // two frames per packet, the first call loads and decodes, and the second only decodes and
  // brings packet_state back to 0.
  if (state->packet_state == 0) {
    speex_bits_read_from(&state->bits, reinterpret_cast<char*>(stream->buffer), static_cast<int>(stream->buffer_fill));
    stream->bytes_used = stream->buffer_fill;
    state->frame_index = 0;
    state->packet_state = 1;
  }
  auto* pcm = static_cast<float*>(audio->pcm_buffer);
  if (speex_decode(state->decoder, &state->bits, pcm) < 0) {
    state->packet_state = 0;  // no further frame in this packet
    return MODULE_OK;
  }
  // Widens the mono frame in place, so the PCM buffer must hold twice frame_size floats: 160
  // samples become 320 values.
  if (state->channels == 2) speex_decode_stereo(pcm, state->frame_size, &state->stereo);
  audio->pcm_count = static_cast<uint32_t>(state->frame_size * state->channels);
  if (++state->frame_index == state->frames_per_packet) state->packet_state = 0;
  return MODULE_OK;
}

void celp_clear(audio_record* audio, uint32_t flags) {
  celp_private* state = state_of(audio);
  // Only a restart makes the next packet a header again; a plain reset goes on with audio packets.
  if (flags & DEC_CLEAR_RESTART) state->packet_counter = 0;
  if (flags & (DEC_CLEAR_RESTART | DEC_CLEAR_RESET)) {
    if (state->decoder != nullptr) speex_decoder_ctl(state->decoder, SPEEX_RESET_STATE, nullptr);
    state->packet_state = 0;
  }
}

const decoder_module_table celp_table = {
    nullptr, nullptr, nullptr, nullptr, celp_open, celp_close, nullptr, celp_first_frame, celp_decode, celp_clear,
    nullptr, nullptr, 0, 2000, {{0x18002, "SPX"}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
};

const module_entry celp_module_entry = {MODULE_TYPE_DECODER, 0, "DecCelp", MODULE_VERSION_DECODER, &celp_table};
