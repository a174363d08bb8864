#include "layer3_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "common/writer_open.h"
#include "common/writer_samples.h"
#include "common/writer_services.h"
#include "layer3_buffer_size.h"
#include "layer3_info_tag.h"
#include "layer3_options.h"

namespace zintaro::layer3 {

namespace {

constexpr uint32_t MOST_CHANNELS = 2;
constexpr uint32_t HIGHEST_RATE = 48000;
constexpr int32_t HIGHEST_QUALITY_NUMBER = 9;
constexpr uint32_t IDLE_BUFFER_BYTES = MOST_CHANNELS * LAYER3_BLOCK_SAMPLES * sizeof(float);

constexpr const char* INIT_FAILED = "LAMEenc error: cannot initialize encoder!";
constexpr const char* BAD_CHANNEL_MODE = "LAMEenc error: invalid channelmode! (valid:0-3)";
constexpr const char* VBR_FAILED = "LAMEenc error: VBR init error!";
constexpr const char* BAD_BITRATE = "LAMEenc error: invalid bitrate (valid:8-320)!";
constexpr const char* BAD_PARAMETERS = "LAMEenc error: invalid parameters (bitrate or chanmode)!";
constexpr const char* ENCODING_FAILED = "LAMEenc error: encoding failed (library result %d), the rest of the audio is lost!";

const writer_identity identity = {
    ".MP3",
    "lameenc: no aui->pei!",
    "LAMEenc error: cannot open output file!",
    nullptr,
};

int32_t fail_with(const char* line) {
  writer_message(line);
  return -1;
}

bool pass_through(const aui* output) { return (output->writer_status & WRITER_STATUS_PASSTHROUGH) != 0; }

// Mode, bitrate and quality from the option variables; 0 or -1 after the refusal's line.
int32_t configure_rate_control(lame_global_flags* encoder) {
  // A number past the library's modes never becomes an MPEG_mode (the library refuses those too).
  if (lame_m >= 0 && (lame_m >= MAX_INDICATOR || lame_set_mode(encoder, static_cast<MPEG_mode>(lame_m)) < 0))
    return fail_with(BAD_CHANNEL_MODE);
  if (lame_q > HIGHEST_QUALITY_NUMBER) lame_q = HIGHEST_QUALITY_NUMBER;  // for later files too

  if (layer3_vbr_mode != 0) {
    if (lame_set_VBR(encoder, static_cast<vbr_mode>(layer3_vbr_mode)) < 0) return fail_with(VBR_FAILED);
    if (lame_b != 0) {
      if (lame_set_VBR_mean_bitrate_kbps(encoder, lame_b) < 0) return fail_with(BAD_BITRATE);
    } else if (lame_q >= 1 && lame_q <= HIGHEST_QUALITY_NUMBER) {
      lame_set_VBR_q(encoder, lame_q);
    }
    return 0;
  }
  if (lame_b != 0 && lame_set_brate(encoder, lame_b) < 0) return fail_with(BAD_BITRATE);
  if (lame_q >= 0) lame_set_quality(encoder, lame_q);
  return 0;
}

// False when an allocation failed; what exists is left for the close.
bool allocate_buffers(layer3_writer_state& state) {
  state.channel_buffers = static_cast<float**>(std::calloc(state.channels, sizeof(float*)));
  if (state.channel_buffers == nullptr) return false;
  for (uint32_t c = 0; c < state.channels; ++c) {
    state.channel_buffers[c] = static_cast<float*>(std::malloc(LAYER3_CHANNEL_BUFFER_SAMPLES * sizeof(float)));
    if (state.channel_buffers[c] == nullptr) return false;
  }
  state.mp3_buffer = static_cast<uint8_t*>(std::malloc(state.mp3_buffer_size));
  return state.mp3_buffer != nullptr;
}

void free_buffers(layer3_writer_state& state) {
  std::free(state.mp3_buffer);
  if (state.channel_buffers != nullptr) {
    for (uint32_t c = 0; c < state.channels; ++c) std::free(state.channel_buffers[c]);
  }
  std::free(state.channel_buffers);
}

// A negative result leaves the library's buffers inconsistent (a further call overruns them):
// one line for the player, and the encoder is left alone from then on.
void stop_after_failure(layer3_writer_state& state, int result) {
  char line[128];
  std::snprintf(line, sizeof line, ENCODING_FAILED, result);
  writer_message(line);
  state.encoder_failed = true;
}

void store_output(layer3_writer_state& state, int produced) {
  if (produced < 0) {
    stop_after_failure(state, produced);
  } else if (produced > 0) {
    writer_file_write(state.file_handle, state.mp3_buffer, static_cast<uint32_t>(produced));
  }
}

// One piece of at most block_samples frames: split into the channel buffers and encoded.
void encode_piece(layer3_writer_state& state, const float* samples, uint32_t frames) {
  const uint32_t channels = state.channels;
  for (uint32_t c = 0; c < channels; ++c) {
    float* plane = state.channel_buffers[c];
    // The library asserts on values it cannot weigh and takes the whole player down.
    for (uint32_t i = 0; i < frames; ++i) plane[i] = writer_sample_within_full_scale(samples[i * channels + c]);
  }
  // With one channel the library reads only the first buffer.
  const float* right = state.channel_buffers[channels > 1 ? 1 : 0];
  store_output(state, lame_encode_buffer_float(state.encoder, state.channel_buffers[0], right,
                                               static_cast<int>(frames), state.mp3_buffer,
                                               static_cast<int>(state.mp3_buffer_size)));
}

}  // namespace

int32_t layer3_writer_clear(aui* output) { return writer_clear(output); }

int32_t layer3_writer_reopen(aui* output) {
  return writer_reopen(output, layer3_writer_close, layer3_writer_open, layer3_writer_close);
}

int32_t layer3_writer_open(aui* output) {
  if (!writer_has_entry(output, identity)) return -1;
  writer_request_format(output, SAMPLE_FORMAT_FLOAT, 16);
  auto* state = writer_state_create<layer3_writer_state>(output);
  if (state == nullptr) return -1;

  state->encoder = lame_init();
  if (state->encoder == nullptr) return fail_with(INIT_FAILED);
  lame_global_flags* encoder = state->encoder;
  if ((output->input_flags & INPUT_FLAG_COMPRESSED) != 0) {
    output->writer_status |= WRITER_STATUS_PASSTHROUGH;
    lame_set_bWriteVbrTag(encoder, 0);
  }
  lame_set_errorf(encoder, mp3_report_to_host);
  lame_set_debugf(encoder, mp3_report_to_host);
  lame_set_msgf(encoder, mp3_report_to_host);
  mp3_id3_setup(*state, output);

  if (output->channels > MOST_CHANNELS) output->channels = MOST_CHANNELS;
  if (output->sample_rate > HIGHEST_RATE) output->sample_rate = HIGHEST_RATE;
  // No channels would leave every block without a whole sample frame.
  if (output->channels == 0) return fail_with(BAD_PARAMETERS);
  lame_set_num_channels(encoder, output->channels);
  lame_set_in_samplerate(encoder, static_cast<int>(output->sample_rate));

  if (configure_rate_control(encoder) != 0) return -1;
  if (lame_init_params(encoder) < 0) return fail_with(BAD_PARAMETERS);

  state->channels = output->channels;
  state->block_samples = LAYER3_BLOCK_SAMPLES;
  state->mp3_buffer_size =
      layer3_mp3_buffer_bytes(output->sample_rate, static_cast<uint32_t>(lame_get_out_samplerate(encoder)),
                              static_cast<uint32_t>(lame_get_framesize(encoder)));
  if (!allocate_buffers(*state)) return -1;

  state->file_handle = writer_create_output(output, identity);
  if (state->file_handle == 0) return -1;
  state->file_callbacks = mp3_file_callbacks_for(state->file_handle);
  return 0;
}

void layer3_writer_write(aui* output, const void* data, uint32_t bytes) {
  auto* state = writer_state<layer3_writer_state>(output);
  if (state == nullptr) return;
  if (pass_through(output)) {
    writer_file_write(state->file_handle, data, bytes);
    return;
  }
  // Whole sample frames only, in pieces that the channel buffers and the output buffer hold
  // whatever the block's size.
  const auto* samples = static_cast<const float*>(data);
  uint32_t frames = bytes / state->channels / sizeof(float);
  while (frames > 0 && !state->encoder_failed) {
    const uint32_t piece = std::min(frames, state->block_samples);
    encode_piece(*state, samples, piece);
    samples += static_cast<std::size_t>(piece) * state->channels;
    frames -= piece;
  }
}

void layer3_writer_close(aui* output) {
  auto* state = writer_state<layer3_writer_state>(output);
  if (state == nullptr) return;
  if (state->encoder != nullptr) {
    // A stored stream stays the source's bytes: the encoder saw no samples, so its flush
    // (a silent frame, tags) has no place behind them.
    if (!pass_through(output) && state->mp3_buffer != nullptr && state->file_handle != 0 && !state->encoder_failed) {
      store_output(*state,
                   lame_encode_flush(state->encoder, state->mp3_buffer, static_cast<int>(state->mp3_buffer_size)));
      if (!state->encoder_failed) mp3_tags_via_host(state->encoder, state->file_callbacks);
    }
    // Only frees what the encoder holds, sound or not.
    lame_close(state->encoder);
  }
  if (state->file_handle != 0) writer_file_close(state->file_handle);
  free_buffers(*state);
  writer_state_free(output);
}

uint32_t layer3_writer_buffer_bytes(aui* output) {
  const auto* state = writer_state<layer3_writer_state>(output);
  if (state == nullptr) return IDLE_BUFFER_BYTES;
  return state->channels * state->block_samples * static_cast<uint32_t>(sizeof(float));
}

}  // namespace zintaro::layer3
