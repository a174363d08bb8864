#include "adts_writer.h"

#include <faac.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "adts_config.h"
#include "adts_options.h"
#include "common/writer_open.h"
#include "common/writer_samples.h"
#include "common/writer_services.h"

namespace zintaro::adts {

namespace {

constexpr const char* CANNOT_INITIALIZE_LINE = "aacenc error: Cannot initialize encoder!";
constexpr const char* UNSUPPORTED_FORMAT_LINE = "aacenc error: Unsupported output format!";
constexpr uint32_t IDLE_BUFFER_BYTES = 4096;
constexpr uint32_t HELD_CALLS = 3;  // sample_buffer holds this many encoder calls' worth
// Empty calls at the close are bounded: the library gives its look-ahead back within a handful.
constexpr uint32_t MOST_DRAIN_CALLS = 16;

const writer_identity identity = {
    ".AAC",
    "aacenc error: no aui->pei!",
    "aacenc error: Cannot open output file!",
    nullptr,
};

faacEncHandle encoder_of(const adts_writer_state& state) { return static_cast<faacEncHandle>(state.encoder); }

// One encoder call on `count` floats (none: a flush call); what it produces goes to the file.
// Returns the library's result.
int encode_into_file(adts_writer_state& state, float* samples, uint32_t count) {
  const int produced = faacEncEncode(encoder_of(state), reinterpret_cast<int32_t*>(samples), count,
                                     state.output_buffer, state.max_output_bytes);
  if (count > 0) ++state.frames_in;
  if (produced > 0) {
    ++state.frames_out;
    writer_file_write(state.file_handle, state.output_buffer, static_cast<uint32_t>(produced));
  }
  return produced;
}

// Copies samples for the library, each finite and within full scale: one NaN, infinity or huge
// value would overflow its quantiser and corrupt the whole frame.
void copy_within_full_scale(float* to, const float* from, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) to[i] = writer_sample_within_full_scale(from[i]);
}

// How many frames at the start the library never puts into the stream. libfaac 1.31 answers its
// first three calls with nothing, as 1.30 does, but what the first two of them were handed is
// gone: its files start 2048 samples into the music. Two frames of silence in front keep the
// music whole, at the alignment that 1.30 gives.
uint32_t frames_lost_at_start() {
  char* name = nullptr;
  char* copyright = nullptr;
  faacEncGetVersion(&name, &copyright);
  return name != nullptr && std::strncmp(name, "1.31", 4) == 0 ? 2 : 0;
}

// The refusal line of a channel count that AAC, as libfaac writes it, cannot carry.
void say_channels_refused(uint32_t channels) {
  char line[96];
  std::snprintf(line, sizeof line, "aacenc error: Cannot encode %u channels (1, 2, 3, 5 or 6 only)!",
                static_cast<unsigned>(channels));
  writer_message(line);
}

// Encodes the first call's worth of held floats and moves the rest to the front.
void encode_one_call(adts_writer_state& state) {
  encode_into_file(state, state.sample_buffer, state.input_samples);
  state.samples_held -= state.input_samples;
  std::memmove(state.sample_buffer, state.sample_buffer + state.input_samples, state.samples_held * sizeof(float));
}

}  // namespace

int32_t adts_writer_clear(aui* output) {
  aac_bitrate_scale_once();
  return writer_clear(output);
}

int32_t adts_writer_reopen(aui* output) {
  return writer_reopen(output, adts_writer_close, adts_writer_open, adts_writer_close);
}

int32_t adts_writer_open(aui* output) {
  if (!writer_has_entry(output, identity)) return -1;
  // Refused before the file exists, so that no empty file is left behind.
  if (aac_channels_refused(output->channels)) {
    say_channels_refused(output->channels);
    return -1;
  }
  auto* state = writer_state_create<adts_writer_state>(output);
  if (state == nullptr) return -1;

  // The file comes first: a failure from here on leaves it behind, empty.
  state->file_handle = writer_create_output(output, identity);
  if (state->file_handle == 0) return -1;

  // The header can name only AAC's rates: the player resamples to the nearest.
  if (output->sample_rate != 0) output->sample_rate = aac_nearest_rate(output->sample_rate);
  unsigned long input_samples = 0;
  unsigned long max_output_bytes = 0;
  state->encoder = faacEncOpen(output->sample_rate, output->channels, &input_samples, &max_output_bytes);
  state->input_samples = static_cast<uint32_t>(input_samples);
  state->max_output_bytes = static_cast<uint32_t>(max_output_bytes);
  // Without channels the library opens an encoder that takes no samples per call, and the
  // bitrate per channel would divide by zero.
  if (state->encoder == nullptr || output->channels == 0) {
    writer_message(CANNOT_INITIALIZE_LINE);
    return -1;
  }

  state->sample_buffer = static_cast<float*>(std::malloc(HELD_CALLS * state->input_samples * sizeof(float)));
  state->output_buffer = static_cast<uint8_t*>(std::malloc(state->max_output_bytes));
  if (state->sample_buffer == nullptr || state->output_buffer == nullptr) return -1;

  state->config = faacEncGetCurrentConfiguration(encoder_of(*state));
  aac_fill_configuration(*state->config, *output);
  if (faacEncSetConfiguration(encoder_of(*state), state->config) == 0) {
    writer_message(UNSUPPORTED_FORMAT_LINE);
    return -1;
  }

  // The silence is owed nothing back: the drain at the close counts the music's frames only.
  std::memset(state->sample_buffer, 0, state->input_samples * sizeof(float));
  for (uint32_t frame = frames_lost_at_start(); frame > 0; --frame)
    encode_into_file(*state, state->sample_buffer, state->input_samples);
  state->frames_in = state->frames_out = 0;

  writer_request_format(output, SAMPLE_FORMAT_FLOAT, 16);
  return 0;
}

void adts_writer_write(aui* output, const void* data, uint32_t bytes) {
  auto* state = writer_state<adts_writer_state>(output);
  if (state == nullptr) return;
  const auto* input = static_cast<const float*>(data);
  uint32_t count = bytes / sizeof(float);
  // A block of at most one call's worth makes at most one encoder call. A larger one, which the
  // player does not send, is taken in pieces that fit the buffer, each encoded as it fills.
  const uint32_t capacity = HELD_CALLS * state->input_samples;
  while (count > 0) {
    const uint32_t take = std::min(count, capacity - state->samples_held);
    copy_within_full_scale(state->sample_buffer + state->samples_held, input, take);
    state->samples_held += take;
    input += take;
    count -= take;
    while (state->samples_held >= state->input_samples) encode_one_call(*state);
  }
}

void adts_writer_close(aui* output) {
  auto* state = writer_state<adts_writer_state>(output);
  if (state == nullptr) return;
  if (state->encoder != nullptr && state->file_handle != 0) {
    // The held rest, fewer than one call's worth, then empty calls until every frame handed in
    // has come back, and the one after it that completes the last (each frame's transform
    // overlaps the next). The library answers its first calls with nothing while it fills its
    // look-ahead, empty ones too, so an empty answer ends the drain only once the frames are out.
    encode_into_file(*state, state->sample_buffer, state->samples_held);
    state->samples_held = 0;
    for (uint32_t call = 0; call < MOST_DRAIN_CALLS && state->frames_in > 0 && state->frames_out <= state->frames_in;
         ++call) {
      const int produced = encode_into_file(*state, nullptr, 0);
      if (produced < 0 || (produced == 0 && state->frames_out >= state->frames_in)) break;
    }
  }
  if (state->encoder != nullptr) faacEncClose(encoder_of(*state));
  if (state->file_handle != 0) writer_file_close(state->file_handle);
  std::free(state->sample_buffer);
  std::free(state->output_buffer);
  writer_state_free(output);
}

uint32_t adts_writer_buffer_bytes(aui* output) {
  const auto* state = writer_state<adts_writer_state>(output);
  return state != nullptr ? state->input_samples * static_cast<uint32_t>(sizeof(float)) : IDLE_BUFFER_BYTES;
}

}  // namespace zintaro::adts
