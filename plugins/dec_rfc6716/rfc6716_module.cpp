/*
 * Decodes Opus packets to interleaved 48 kHz float PCM through the libopus multistream decoder.
 * Opening hangs a private state on audio->module_data, settles the stream layout from the
 * identification header or the player's channel count, and creates the decoder from it. Decoding,
 * clearing and closing find the state again through that pointer.
 */
#include <cstdlib>

#include "rfc6716_module.h"

namespace {

rfc6716_private* state_of(audio_record* audio) { return static_cast<rfc6716_private*>(audio->module_data); }

// Header packets at the start of every packet sequence: identification and comments.
constexpr uint32_t header_packets = 2;

}  // namespace

int32_t rfc6716_open(audio_record* audio, stream_record* stream) {
  // Zeroed memory leaves the decoder null and the packet counter at 0, so rfc6716_close can run on
  // a state whose decoder was never created.
  auto* state = static_cast<rfc6716_private*>(std::calloc(1, sizeof(rfc6716_private)));
  if (state == nullptr) return MODULE_ERR_NO_MEMORY;
  audio->module_data = state;
  audio->sample_rate = 48000;
  // Capped before the narrowing to uint8_t below, which would otherwise drop high bits.
  if (audio->channels > rfc6716_most_channels) audio->channels = rfc6716_most_channels;
  // Without an identification header the player's channel count describes the stream.
  state->channels = static_cast<uint8_t>(audio->channels);
  state->streams = 1;
  state->coupled_streams = audio->channels > 1 ? 1 : 0;
  state->mapping[0] = 0;
  state->mapping[1] = 1;

  bool accepted = true;
  // The header overwrites the layout preset above; one that fails to parse refuses the stream
  // instead of falling back to the preset.
  if (stream->codec_private != nullptr && stream->codec_private_size != 0)
    accepted = rfc6716_parse_head(state, stream) == 1;
  if (accepted) {
    int error = OPUS_OK;
    state->decoder = opus_multistream_decoder_create(48000, state->channels, state->streams, state->coupled_streams,
                                                     state->mapping, &error);
    accepted = state->decoder != nullptr && error == OPUS_OK;
  }
  if (!accepted) {
    rfc6716_close(audio);
    return MODULE_ERR_REJECTED;
  }
  // The samples per call are counted with `channels`: it must be what the decoder writes.
  audio->channels = state->channels;
  // Only ever raised here, and before rfc6716_describe_channels, which picks the channel map and
  // text by out_channels.
  if (audio->out_channels < audio->channels) audio->out_channels = audio->channels;
  rfc6716_describe_channels(audio);
  audio->bits_per_sample = 1;
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  return MODULE_OK;
}

void rfc6716_close(audio_record* audio) {
  if (rfc6716_private* state = state_of(audio)) {
    if (state->decoder != nullptr) opus_multistream_decoder_destroy(state->decoder);
    std::free(state);
    audio->module_data = nullptr;
  }
  if (audio->channel_text != nullptr) std::free(const_cast<char*>(audio->channel_text));
}

int32_t rfc6716_decode(audio_record* audio, stream_record* stream) {
  audio->pcm_count = 0;
  // Set ahead of the checks, so a refused or skipped packet counts as used too.
  stream->bytes_used = stream->buffer_fill;  // one whole packet per call
  rfc6716_private* state = state_of(audio);
  if (state == nullptr || state->decoder == nullptr || stream->buffer_fill == 0) return MODULE_ERR_STREAM;
  // Packets 1 and 2 give no output and the third is the first decoded. Empty buffers return
  // earlier and are not counted.
  if (++state->packet_counter <= header_packets) return MODULE_ERR_NO_OUTPUT;
  const int samples = opus_multistream_decode_float(state->decoder, stream->buffer,
                                                    static_cast<opus_int32>(stream->buffer_fill),
                                                    static_cast<float*>(audio->pcm_buffer),
                                                    static_cast<int>(audio->pcm_block * audio->channels), 0);
  if (samples < 1) return MODULE_ERR_STREAM;
  // The decoder returns samples per channel, while pcm_count covers all channels: 960 samples in
  // stereo make 1920.
  audio->pcm_count = static_cast<uint32_t>(samples) * audio->channels;
  return MODULE_OK;
}

// Only a restart matters: the header packets come again. The decoder keeps its history.
void rfc6716_clear(audio_record* audio, uint32_t flags) {
  rfc6716_private* state = state_of(audio);
  if (state != nullptr && (flags & DEC_CLEAR_RESTART)) state->packet_counter = 0;
}

const decoder_module_table rfc6716_table = {
    nullptr, nullptr, nullptr, nullptr, rfc6716_open, rfc6716_close, nullptr, nullptr, rfc6716_decode, rfc6716_clear,
    nullptr, nullptr, 0, 5760, {{0x18003, "OPU"}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
};

const module_entry rfc6716_module_entry = {MODULE_TYPE_DECODER, 0, "DecRfc6716", MODULE_VERSION_DECODER,
                                           &rfc6716_table};
