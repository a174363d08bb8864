/*
 * Turns the player's interleaved PCM into a FLAC file through the output-module callbacks and
 * option rows at the end. Opening sets the encoder up, allocates both buffers, creates the file
 * and stores the header; writing then feeds whole blocks to the encoder, and closing flushes the
 * remainder and rewrites part of the header. The three callbacks share one lossless_writer_state
 * attached to the aui, and without it writing and closing do nothing. Option values live in
 * globals that are read at each open.
 */
#include "lossless_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/text_path.h"
#include "common/numbered_name.h"
#include "common/writer_help.h"
#include "common/writer_name.h"
#include "common/writer_open.h"
#include "common/writer_services.h"
#include "bitio.h"
#include "tag_list.h"

namespace zintaro::lossless {

int32_t flac_compression_level = 5;
int32_t flac_no_conversion = 0;
const char* flac_codepage_name = nullptr;

namespace {

constexpr const char* MISSING_ENTRY_LINE = "FLACenc error: no aui->pei!";
constexpr const char* CANNOT_INIT_LINE = "FLACenc error: cannot initialize encoder!";
constexpr const char* CANNOT_MALLOC_LINE = "FLACenc error: cannot malloc buffers!";
constexpr const char* CANNOT_OPEN_LINE = "FLACenc error: cannot open output file!";
constexpr const char* OUTPUT_EXTENSION = ".FLA";
constexpr uint32_t IDLE_BUFFER_BYTES = 2304;
// File offset of the low 32 bits of STREAMINFO's total-sample field: 4 bytes of stream marker, 4
// of block header and 14 into the block body. The 16 MD5 bytes follow directly, so one 20-byte
// write covers both.
constexpr int32_t STREAMINFO_TOTAL_OFFSET = 22;

// Numbered output names run on while the deliverable stays loaded.
numbered_name_state numbered_names;

const writer_identity identity = {OUTPUT_EXTENSION, MISSING_ENTRY_LINE, CANNOT_OPEN_LINE, nullptr};

// Null texts give no tag, while an empty text that is not null is still handed over. The list must
// be filled before quorril_encode_init, which receives it inside the parameters.
void add_tags(encoder_params& parameters, const pei& entry) {
  if (flac_no_conversion == 0) tag_list_set_codepage(&parameters, flac_codepage_name);
  const struct {
    const char* text;
    const char* key;
  } fields[] = {{entry.artist_text, "artist"}, {entry.title_text, "title"},   {entry.album_text, "album"},
                {entry.year_text, "date"},     {entry.genre_text, "genre"},   {entry.comment_text, "comment"},
                {entry.track_text, "tracknumber"}};
  for (const auto& field : fields) {
    if (field.text != nullptr) tag_list_add(&parameters, field.key, field.text);
  }
}

// A refused frame is not written; its samples are counted and in the MD5 all the same.
void write_frame_out(lossless_writer_state& state, const int16_t* samples) {
  const int32_t length = quorril_encode_frame(&state.parameters, state.frame_buffer, samples);
  if (length > 0) writer_file_write(state.file, state.frame_buffer, static_cast<uint32_t>(length));
}

}  // namespace

// The product is formed in 64 bits so that the range test sees its true value: 300 s at 44100 Hz
// gives 13230000, while 50000 s gives 2205000000, above INT32_MAX, and so returns 0.
int32_t estimated_total_samples(uint32_t play_time_s, uint32_t sample_rate) {
  const uint64_t total = static_cast<uint64_t>(play_time_s) * sample_rate;
  return total > INT32_MAX ? 0 : static_cast<int32_t>(total);
}

int32_t lossless_writer_clear(aui* output) { return writer_clear(output); }

int32_t lossless_writer_reopen(aui* output) {
  return writer_reopen(output, lossless_writer_close, lossless_writer_open, lossless_writer_close) != 0 ? 1 : 0;
}

// Returns 0 on success and -1 on failure. Failures after the state is created leave it attached to
// the output; lossless_writer_close is what releases it and the buffers.
int32_t lossless_writer_open(aui* output) {
  if (!writer_has_entry(output, identity)) return -1;
  const pei& entry = *output->entry;
  // The clamp changes the option variable itself, so a value of 99 stays 12 for later opens too.
  // Level 0 of the encoder's table cannot be reached from here.
  if (flac_compression_level < 1) flac_compression_level = 1;
  if (flac_compression_level > 12) flac_compression_level = 12;
  writer_request_format(output, SAMPLE_FORMAT_INTEGER, 16);

  auto* state = writer_state_create<lossless_writer_state>(output);
  if (state == nullptr) return -1;
  encoder_params& parameters = state->parameters;
  if ((output->writer_options & WRITER_OPTION_TAGS) != 0) add_tags(parameters, entry);

  // The reduced count is stored back in the output because lossless_writer_buffer_bytes multiplies
  // by output->channels, which has to agree with the encoder's count.
  if (output->channels > MAX_CHANNELS) output->channels = MAX_CHANNELS;
  parameters.channels = output->channels;
  parameters.sample_rate = static_cast<int32_t>(output->sample_rate);
  parameters.bits_per_sample = 16;
  parameters.total_samples = estimated_total_samples(entry.play_time_s, output->sample_rate);
  parameters.compression_level = flac_compression_level;
  parameters.order_method = -1;
  parameters.stereo_method = -1;
  parameters.block_size = 0;
  parameters.padding_size = -1;
  parameters.max_lpc_order = -1;

  state->header_length = quorril_encode_init(&parameters);
  // The block size must be positive: with 0 the inner loop of lossless_writer_write would never
  // end. The maximum frame size becomes the length of the frame buffer.
  if (state->header_length <= 0 || parameters.max_frame_size == 0 || parameters.block_size <= 0) {
    writer_message(CANNOT_INIT_LINE);
    return -1;
  }

  // Counted in samples over all channels, not bytes: blocks of 4096 with 2 channels give 16384
  // samples, or 32768 bytes.
  state->block_capacity = 2u * static_cast<uint32_t>(parameters.block_size) * static_cast<uint32_t>(parameters.channels);
  state->pcm_buffer = static_cast<int16_t*>(std::malloc(state->block_capacity * sizeof(int16_t)));
  state->frame_buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(parameters.max_frame_size)));
  if (state->pcm_buffer == nullptr || state->frame_buffer == nullptr) {
    writer_message(CANNOT_MALLOC_LINE);
    return -1;
  }

  writer_name name;
  // Numbered naming needs an artist or a title; otherwise the name comes from the source path's
  // stem.
  const bool numbered = (output->writer_options & WRITER_OPTION_FLAC_NAMING) != 0 &&
                        (entry.artist_text != nullptr || entry.title_text != nullptr);
  const bool fits = numbered ? compose_numbered_name(entry, numbered_names, name) : name.assign_stem(entry.source_path);
  if (fits) name.append(OUTPUT_EXTENSION);
  state->file = writer_create_file(fits ? name.text() : nullptr, entry.source_path, identity);
  if (state->file == 0) return -1;
  // The header has to be the first thing in the file, since closing seeks to a fixed offset from
  // its start.
  writer_file_write(state->file, parameters.header_buffer, static_cast<uint32_t>(state->header_length));
  return 0;
}

void lossless_writer_write(aui* output, const void* data, uint32_t bytes) {
  auto* state = writer_state<lossless_writer_state>(output);
  // Below 8 bits the bytes per sample would be 0 and the division that follows undefined.
  if (state == nullptr || output->bits_per_sample < 8) return;
  const uint32_t block_samples =
      static_cast<uint32_t>(state->parameters.block_size) * static_cast<uint32_t>(state->parameters.channels);
  const int32_t block_size = state->parameters.block_size;
  const auto* input = static_cast<const int16_t*>(data);
  uint32_t count = bytes / (output->bits_per_sample / 8u);
  // Every sample is taken: the buffer fills, whole blocks go out, and the rest waits.
  while (count > 0) {
    // Fewer than one block is held here, so at least half the buffer is free and each pass makes
    // progress. With 8192 samples per block, 5000 held and 20000 arriving, the first pass takes
    // 11384 and emits two blocks; the second takes 8616, emits one and keeps 424.
    const uint32_t take = std::min(count, state->block_capacity - state->samples_held);
    std::memcpy(state->pcm_buffer + state->samples_held, input, take * sizeof(int16_t));
    state->samples_held += take;
    input += take;
    count -= take;
    uint32_t consumed = 0;
    while (state->samples_held - consumed >= block_samples) {
      state->parameters.block_size = block_size;
      write_frame_out(*state, state->pcm_buffer + consumed);
      consumed += block_samples;
      state->samples_written += static_cast<uint32_t>(block_size);
    }
    // Moving the remainder to the front keeps the channel interleaving aligned, because only whole
    // blocks are removed.
    if (consumed > 0) {
      std::memmove(state->pcm_buffer, state->pcm_buffer + consumed,
                   (state->samples_held - consumed) * sizeof(int16_t));
      state->samples_held -= consumed;
    }
  }
}

void lossless_writer_close(aui* output) {
  auto* state = writer_state<lossless_writer_state>(output);
  if (state == nullptr) return;
  encoder_params& parameters = state->parameters;
  const uint32_t channels = static_cast<uint32_t>(parameters.channels);
  // The last frame is shorter than a block. Samples that do not complete one per channel are
  // dropped: 5 held with 2 channels give a block size of 2. With less than one sample per channel
  // no frame is made.
  if (state->file != 0 && channels > 0 && state->samples_held >= channels) {
    parameters.block_size = static_cast<int32_t>(state->samples_held / channels);
    write_frame_out(*state, state->pcm_buffer);
    state->samples_written += static_cast<uint32_t>(parameters.block_size);
  }
  // The last frame must go in before the encoder is closed, and the digest is read from the
  // parameters only afterwards.
  quorril_encode_close(&parameters);
  if (state->file != 0) {
    uint8_t patch[20];
    store_be32(patch, state->samples_written);
    std::memcpy(patch + 4, parameters.md5_digest, 16);
    // Also when nothing was written: the estimate from the play time must not stand in a stream
    // without frames, which then says 0 samples with the signature of no samples.
    writer_file_seek(state->file, STREAMINFO_TOTAL_OFFSET, HOST_SEEK_SET);
    writer_file_write(state->file, patch, sizeof patch);
    writer_file_close(state->file);
  }
  std::free(state->frame_buffer);
  std::free(state->pcm_buffer);
  writer_state_free(output);
}

// One encoder block in bytes at the output's sample width, for example 2 channels x 4096 x 2 bytes
// = 16384.
uint32_t lossless_writer_buffer_bytes(aui* output) {
  const auto* state = writer_state<lossless_writer_state>(output);
  if (state == nullptr) return IDLE_BUFFER_BYTES;
  return static_cast<uint32_t>(output->channels) * static_cast<uint32_t>(state->parameters.block_size) *
         (output->bits_per_sample / 8u);
}

void lossless_writer_help() {
  static const char* const option_lines[] = {
      " -flac_c NUM     : compression ratio (1-12)(def:5)",
      " -flac_tcp NAME  : codepage for utf8 text encoding (def: ISO-8859-2)",
      " -flac_tn8       : disable utf8 text encoding (def: enabled)",
      "",
      "note:",
      "-only 16 bit is supported (8,24 are converted to this)",
      nullptr,
  };
  static const writer_help_text help = {
      78, "FLAC : QUORRIL v0.10 FLAC audio encoder output plugin (disk writer) v1.54.3", option_lines};
  writer_help(help);
}

const output_module_table lossless_output_table = {
    "FLA",
    0x55,
    nullptr,
    lossless_writer_clear,
    lossless_writer_clear,
    lossless_writer_help,
    nullptr,
    nullptr,
    lossless_writer_close,
    lossless_writer_reopen,
    lossless_writer_write,
    lossless_writer_buffer_bytes,
    {},
};

// The flac_tcp row stores its name through the extra pointer and 0 in the flag that flac_tn8 sets
// to 1, so naming a codepage also turns conversion back on. The null row ends the table.
const option_row lossless_option_table[] = {
    {"flac_c", OPTION_TAKES_ARG | OPTION_ARG_INT, &flac_compression_level, 0, nullptr},
    {"flac_tn8", 0, &flac_no_conversion, 1, nullptr},
    {"flac_tcp", OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_STRING, &flac_no_conversion, 0,
     &flac_codepage_name},
    {nullptr, 0, nullptr, 0, nullptr},
};

}  // namespace zintaro::lossless
