// The decoder module "DecRfc6716": Opus packets through the libopus multistream decoder at
// 48000 Hz, to float PCM at full scale +-1.0.
#pragma once

#include <opus/opus_multistream.h>

#include <cstdint>

#include "boundary/decoder.h"

// Channel counts the module decodes: the most that a channel map describes.
inline constexpr uint32_t rfc6716_most_channels = 8;

struct rfc6716_private {
  uint32_t packet_counter;  // packets seen since the open or the last restart
  OpusMSDecoder* decoder;
  uint8_t channels;         // the channel count the decoder is created with
  uint8_t mapping_family;
  uint8_t streams;
  uint8_t coupled_streams;
  uint8_t mapping[256];     // one byte per output channel
};

int32_t rfc6716_open(audio_record* audio, stream_record* stream);
void rfc6716_close(audio_record* audio);
int32_t rfc6716_decode(audio_record* audio, stream_record* stream);
void rfc6716_clear(audio_record* audio, uint32_t flags);

// Reads the identification header at codec_private into the state: 1 accepted, 0 rejected.
int rfc6716_parse_head(rfc6716_private* state, const stream_record* stream);

// Rows for 3 to 8 output channels, in the Opus and Vorbis channel order, 0x7E beyond the count.
extern const uint8_t rfc6716_channel_maps[6][8];
// Sets channel_map for out_channels above 2 and, for 5 to 8, an allocated channel_text.
void rfc6716_describe_channels(audio_record* audio);

extern const decoder_module_table rfc6716_table;
extern const module_entry rfc6716_module_entry;
