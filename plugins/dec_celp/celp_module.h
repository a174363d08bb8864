// The decoder module "DecCelp": Speex packets through libspeex, one frame per call, to float PCM
// at full scale +-32768, with perceptual enhancement and in-band stereo.
#pragma once

#include <speex/speex.h>
#include <speex/speex_callbacks.h>
#include <speex/speex_header.h>
#include <speex/speex_stereo.h>

#include <cstdint>

#include "boundary/decoder.h"

struct celp_private {
  uint32_t packet_state;    // 0: the next call starts a packet; 1: frames of it remain
  uint32_t packet_counter;  // calls since the open or a restart, and failed header attempts
  int32_t enhancement;      // perceptual enhancement, on
  int32_t frame_size;       // samples per channel of one frame, from the decoder
  int32_t sample_rate;      // 0 until the first accepted header
  int32_t frames_per_packet;
  int32_t frame_index;      // frames already decoded from the current packet
  int32_t channels;         // -1 until the first accepted header
  int32_t extra_headers;    // header packets after the comment packet
  void* decoder;
  SpeexStereoState stereo;
  SpeexCallback stereo_callback;
  SpeexBits bits;
};

// Byte size of the header packet, and the most extra header packets a stream may announce.
inline constexpr uint32_t celp_header_bytes = sizeof(SpeexHeader);
inline constexpr int32_t celp_most_extra_headers = 16;

int32_t celp_open(audio_record* audio, stream_record* stream);
void celp_close(audio_record* audio);
int32_t celp_first_frame(audio_record* audio, stream_record* stream);
int32_t celp_decode(audio_record* audio, stream_record* stream);
void celp_clear(audio_record* audio, uint32_t flags);

// Reads the header packet and sets up the decoder: 1 accepted, 0 rejected.
int celp_process_header(celp_private* state, stream_record* stream);

extern const decoder_module_table celp_table;
extern const module_entry celp_module_entry;
