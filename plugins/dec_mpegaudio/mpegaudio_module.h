// The decoder module "DecMpegAudio": the slots of its decoder table.
#pragma once

#include <cstdint>

#include "boundary/decoder.h"

// Slots through which a player drives one stream: open attaches the state to the audio record, the
// other stream calls work on that state, and close releases it. Deinit takes no record, as it
// frees module-wide data.
int32_t mpegaudio_open(audio_record* audio, stream_record* stream);
void mpegaudio_close(audio_record* audio);
int32_t mpegaudio_first_frame(audio_record* audio, stream_record* stream);
int32_t mpegaudio_decode(audio_record* audio, stream_record* stream);
void mpegaudio_clear(audio_record* audio, uint32_t flags);
void mpegaudio_set_analyzer(audio_record* audio, uint32_t band_count, int32_t* levels);
void mpegaudio_set_equalizer(audio_record* audio, uint32_t band_count, const uint32_t* band_hz,
                             const float* band_gain);
void mpegaudio_deinit();

extern const decoder_module_table mpegaudio_table;
extern const module_entry mpegaudio_module_entry;
