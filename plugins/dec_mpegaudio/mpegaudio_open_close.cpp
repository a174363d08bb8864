/*
 * Builds and tears down the state behind one stream, and hands the player's analyser and equaliser
 * settings to its output stage. Open must come first, since the other per-stream functions reach
 * everything through module_data. Deinit instead releases what streams share, so it belongs after
 * the last close.
 */
#include "common/mem.h"
#include "decoder_tables.h"
#include "equalizer_stage.h"
#include "input_store.h"
#include "mpeg_stream_state.h"
#include "mpegaudio_module.h"
#include "synth_stage.h"

int32_t mpegaudio_open(audio_record* audio, stream_record*) {
  auto* state = static_cast<mpeg_stream_state*>(mem_calloc(1, sizeof(mpeg_stream_state)));
  if (state == nullptr) return MODULE_ERR_NO_MEMORY;
  // Stored before the next allocations, so that a partly built state stays reachable after a
  // failure; nothing is freed here.
  audio->module_data = state;
  state->decoder = frame_decoder_create();
  if (state->decoder == nullptr) return MODULE_ERR_NO_MEMORY;
  if (!input_store_create(*state)) return MODULE_ERR_NO_MEMORY;

  // A first guess from what the player knows; the first real header replaces it.
  const bool layer3 = audio->codec_id != 0x50;
  // Layer III at 22050 Hz gives blocks of 576; an unknown rate of 0 gives 1152.
  const bool low_rate = audio->sample_rate >= 1 && audio->sample_rate <= 24000;
  set_output_layout(*state, *audio, audio->channels, (layer3 && low_rate) ? 576 : 1152);
  state->sync_needed = layer3 ? 2 : 1;
  // With 2, the first good layer III frame is decoded but withheld and the second is delivered.
  state->warmup_frames = layer3 ? 2 : 0;

  state->mpeg_flags |= MPEG_FIRST_DECODE;
  state->instance_id = nogap_take_instance_id();
  // Zero would count as a real delay, so the zero-filled field needs -1.
  state->encoder_delay = -1;
  state->encoder_padding = -1;

  audio->bits_per_sample = 16;
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  if (layer3) audio->decoder_flags |= DECODER_FLAG_LAYER3;
  if (audio->decoder_options & DECODER_OPTION_PASSTHROUGH) audio->decoder_flags |= DECODER_FLAG_PASSTHROUGH;
  return MODULE_OK;
}

void mpegaudio_close(audio_record* audio) {
  auto* state = static_cast<mpeg_stream_state*>(audio->module_data);
  if (state == nullptr) return;
  nogap_save(*state);  // only when a gapless file follows and this one was read to its end
  input_store_destroy(*state);
  frame_decoder_destroy(state->decoder);
  mem_free(state);
}

void mpegaudio_set_analyzer(audio_record* audio, uint32_t band_count, int32_t* levels) {
  synth_stage& stage = *state_of(audio).decoder->stage;
  stage.analyzer_bands = band_count;
  // Only the pointer is kept: the array must outlive its use by the stage.
  stage.analyzer_levels = levels;
}

void mpegaudio_set_equalizer(audio_record* audio, uint32_t band_count, const uint32_t* band_hz,
                             const float* band_gain) {
  synth_stage& stage = *state_of(audio).decoder->stage;
  stage.eq_bands = band_count;
  stage.eq_band_hz = band_hz;
  stage.eq_band_gain = band_gain;
  // Runs last because it gets its settings from the stage.
  subband_equalizer_design(stage);
}

void mpegaudio_deinit() {
  nogap_free();
  decoder_tables_free();
}
