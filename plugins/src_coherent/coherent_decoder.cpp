// The decoder "DecCoherent": open, stream information, decoding frame by frame into
// interleaved float PCM or passing whole frames through, clear and close.
#include <cstdio>

#include "coherent_module.h"
#include "coherent_private.h"
#include "common/mem.h"

namespace {

bool passthrough(const audio_record& audio) { return (audio.decoder_options & DECODER_OPTION_PASSTHROUGH) != 0; }

// The player's bytes into the input, up to the input's working amount unread; the player drops
// what bytes_used reports and offers the rest again. Topping the unread bytes up to the whole
// store instead would move nearly all of it to the front at every call, for one frame taken.
void take_input(coherent_dec_private& state, stream_record& stream) {
  const uint32_t unread = byte_buffer_bytes_left(state.input);
  // With 60000 bytes unread, room is 5536. The comparison keeps the unsigned subtraction from
  // wrapping when more than COHERENT_INPUT_BYTES is unread.
  const uint32_t room = unread < COHERENT_INPUT_BYTES ? COHERENT_INPUT_BYTES - unread : 0;
  stream.bytes_used = byte_buffer_put(state.input, stream.buffer, stream.buffer_fill < room ? stream.buffer_fill : room);
}

void release_own_map(audio_record& audio, coherent_dec_private& state) {
  if (state.own_channel_map == nullptr) return;
  // The record's pointer is cleared only while it still names our block; a map that someone else
  // put there is left alone.
  if (audio.channel_map == state.own_channel_map) audio.channel_map = nullptr;
  mem_free(state.own_channel_map);
  state.own_channel_map = nullptr;
}

void release_own_text(audio_record& audio, coherent_dec_private& state) {
  if (state.own_channel_text == nullptr) return;
  if (audio.channel_text == state.own_channel_text) audio.channel_text = nullptr;
  mem_free(state.own_channel_text);
  state.own_channel_text = nullptr;
}

// Sample i of channel c of each block goes to i * out_channels + c of the output.
int32_t decode_blocks(audio_record& audio, coherent_dec_private& state) {
  // Kept so that a block that fails halfway through the frame takes back the blocks already
  // written by this call.
  const uint32_t entry_count = audio.pcm_count;
  // Output is appended: pcm_count counts single floats over all channels, not bytes.
  auto* out = static_cast<float*>(audio.pcm_buffer) + audio.pcm_count;
  const uint32_t channels = audio.out_channels;
  while (state.blocks_left > 0) {
    if (dca_block(state.decoder) < 0) {
      // The rest of the frame is given up and sync has to prove itself again. frame_size stays
      // set, so the next coherent_dec_decode skips this frame's bytes.
      state.blocks_left = 0;
      state.good_frames = 0;
      audio.pcm_count = entry_count;
      return MODULE_ERR_NO_OUTPUT;
    }
    // The library's samples lie channel after channel, 256 each. With 6 channels, sample 2 of
    // channel 1 is read at 258 and written at 2 * 6 + 1 = 13.
    const float* samples = dca_samples(state.decoder);
    for (uint32_t c = 0; c < channels; ++c)
      for (uint32_t i = 0; i < COHERENT_BLOCK_SAMPLES; ++i) out[i * channels + c] = samples[c * COHERENT_BLOCK_SAMPLES + i];
    out += COHERENT_BLOCK_SAMPLES * channels;
    audio.pcm_count += COHERENT_BLOCK_SAMPLES * channels;
    state.blocks_left -= 1;
  }
  return MODULE_OK;
}

}  // namespace

int32_t coherent_dec_open(audio_record* audio, stream_record*) {
  auto* state = static_cast<coherent_dec_private*>(mem_calloc(1, sizeof(coherent_dec_private)));
  if (state == nullptr) return MODULE_ERR_NO_MEMORY;
  // Stored before the other allocations, so that after a later failure coherent_dec_close can
  // still find the partly built state.
  audio->module_data = state;
  state->decoder = dca_init(0);
  if (state->decoder == nullptr) return MODULE_ERR_NO_MEMORY;
  state->input = byte_buffer_create(COHERENT_INPUT_BYTES);
  if (state->input == nullptr) return MODULE_ERR_NO_MEMORY;
  state->frame_copy = static_cast<uint8_t*>(mem_calloc(COHERENT_FRAME_COPY_BYTES, 1));
  if (state->frame_copy == nullptr) return MODULE_ERR_NO_MEMORY;
  // Provisional: coherent_dec_stream_info sets both counts from the first accepted frame.
  audio->out_channels = audio->channels;
  audio->bits_per_sample = 1;  // float at full scale 1.0
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  if (passthrough(*audio)) audio->decoder_flags |= DECODER_FLAG_PASSTHROUGH;
  // Only a starting value: sync replaces it with the stream's own flags before each dca_frame.
  state->output_flags = COHERENT_ALL_OUTPUT_FLAGS;
  return MODULE_OK;
}

void coherent_dec_close(audio_record* audio) {
  coherent_dec_private* state = coherent_state_of(audio);
  if (state == nullptr) return;
  byte_buffer_destroy(state->input);
  if (state->decoder != nullptr) dca_free(state->decoder);
  // Both releases compare pointers held in the state, so the state itself is freed last.
  release_own_text(*audio, *state);
  release_own_map(*audio, *state);
  mem_free(state->frame_copy);
  mem_free(state);
}

// Needs a frame just accepted by coherent_dec_sync, whose stream_flags, rates and blocks_left it
// reports.
int32_t coherent_dec_stream_info(audio_record* audio) {
  coherent_dec_private& state = *coherent_state_of(audio);
  const uint32_t arrangement = uint32_t(state.stream_flags & DCA_CHANNEL_MASK);
  // The arrangement indexes both channel tables, so it is checked before either is read.
  if (arrangement > COHERENT_MAX_ARRANGEMENT) return MODULE_ERR_REJECTED;
  const bool lfe = (state.stream_flags & DCA_LFE) != 0;
  const uint32_t main_channels = coherent_channel_counts[arrangement];
  audio->sample_rate = uint32_t(state.sample_rate);
  audio->channels = main_channels + (lfe ? 1 : 0);
  audio->out_channels = audio->channels;

  // A repeated call would otherwise leak the map of the call before.
  release_own_map(*audio, state);
  state.own_channel_map = static_cast<uint8_t*>(mem_alloc(COHERENT_MAP_BYTES));
  if (state.own_channel_map == nullptr) return MODULE_ERR_NO_MEMORY;
  for (uint32_t i = 0; i < COHERENT_MAP_BYTES; ++i) state.own_channel_map[i] = coherent_channel_maps[arrangement][i];
  // The low-frequency channel comes last: with 5 main channels, channels is 6 and entry 5 is
  // overwritten.
  if (lfe) state.own_channel_map[audio->channels - 1] = CHANNEL_LFE;
  audio->channel_map = state.own_channel_map;

  // Rate codes the library reports below 1000 (open, variable, lossless) round to 0.
  audio->bitrate_kbps = uint32_t((state.bit_rate + 500) / 1000);
  // Samples per channel in the whole frame, so it must be read before decode_blocks counts
  // blocks_left down: 2 blocks give 512.
  audio->pcm_block = uint32_t(state.blocks_left) * COHERENT_BLOCK_SAMPLES;

  release_own_text(*audio, state);
  state.own_channel_text = static_cast<char*>(mem_alloc(COHERENT_TEXT_BYTES));
  if (state.own_channel_text == nullptr) return MODULE_ERR_NO_MEMORY;
  std::snprintf(state.own_channel_text, COHERENT_TEXT_BYTES, "%u.%u chan", main_channels, lfe ? 1u : 0u);
  audio->channel_text = state.own_channel_text;
  return MODULE_OK;
}

int32_t coherent_dec_first_frame(audio_record* audio, stream_record* stream) {
  coherent_dec_private& state = *coherent_state_of(audio);
  take_input(state, *stream);
  // On MODULE_ERR_NO_DATA the bytes taken so far stay in the input, and the next call goes on from
  // them.
  if (const int32_t result = coherent_dec_sync(&state, stream); result != 0) return result;
  // A frame size already present in the stream record is kept.
  if (stream->frame_bytes == 0) stream->frame_bytes = uint32_t(state.frame_size);
  return coherent_dec_stream_info(audio);
}

int32_t coherent_dec_decode(audio_record* audio, stream_record* stream) {
  coherent_dec_private& state = *coherent_state_of(audio);
  if (passthrough(*audio)) {
    take_input(state, *stream);
    if (const int32_t result = coherent_dec_sync(&state, stream); result != 0) return result;
    byte_buffer_read(state.input, audio->pcm_buffer, uint32_t(state.frame_size));
    // Here pcm_count is a byte count and replaces the old value, while decode_blocks adds floats
    // to it.
    audio->pcm_count = uint32_t(state.frame_size);
    state.frame_size = 0;
    // Sync has parsed the frame and set its block count, but in this mode the blocks are not
    // decoded.
    state.blocks_left = 0;
    return MODULE_OK;
  }
  // The frame accepted last is still at the front of the input; without this skip sync would find
  // it again. Skipping before take_input also makes room for new bytes.
  if (state.frame_size != 0) {
    byte_buffer_skip(state.input, state.frame_size);
    // Zeroed at once: if sync now runs out of data, the next call must not skip the same length
    // again.
    state.frame_size = 0;
  }
  take_input(state, *stream);
  if (const int32_t result = coherent_dec_sync(&state, stream); result != 0) return result;
  return decode_blocks(*audio, state);
}

void coherent_dec_clear(audio_record* audio, uint32_t flags) {
  coherent_dec_private& state = *coherent_state_of(audio);
  byte_buffer_reset(state.input);
  // The sizes describe bytes that the reset has just dropped; a stale frame_size would make the
  // next decode skip new data.
  state.frame_size = 0;
  state.blocks_left = 0;
  state.good_frames = 0;
  // This replaces the libdca state. Should dca_init fail, the decoder is null and sync answers
  // MODULE_ERR_STREAM.
  if ((flags & (DEC_CLEAR_RESTART | DEC_CLEAR_RESET)) != 0) coherent_dec_reset_history(&state);
}
