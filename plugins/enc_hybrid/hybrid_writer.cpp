#include "hybrid_writer.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/text_path.h"
#include "common/writer_open.h"
#include "common/writer_services.h"
#include "hybrid_options.h"
#include "hybrid_samples.h"
#include "hybrid_sink.h"
#include "hybrid_state.h"

namespace zintaro::hybrid {

namespace {

const writer_identity identity = {".WV", nullptr, "wavpack error: cannot open output file!", nullptr};

// The library's "unknown" total: a total of 0 it refuses, and then never returns from its
// pack set-up. The close puts the real count into the first block.
constexpr uint32_t UNKNOWN_TOTAL_SAMPLES = 0xFFFFFFFFu;
// Float samples at full scale 1.0.
constexpr int FLOAT_NORM_EXP_UNIT = 127;

bool md5_wanted(const hybrid_writer_state& state) { return (state.config.flags & WV_FLAG_MD5) != 0; }

// The source path reached through the entry holder; null when the player gave no entry.
const pei* holder_entry(const aui* output) {
  return output->holder != nullptr ? output->holder->entry_pei : nullptr;
}

void describe_input(aui* output, WavpackConfig& config) {
  if (output->sample_format == SAMPLE_FORMAT_FLOAT) {
    config.bits_per_sample = 32;
    config.bytes_per_sample = 4;
    config.float_norm_exp = FLOAT_NORM_EXP_UNIT;
    output->bits_per_sample = 1;  // the player then delivers floats of full scale 1.0
  } else {
    config.bits_per_sample = output->bits_per_sample;
    config.bytes_per_sample = (output->bits_per_sample + 7) / 8;
  }
  config.num_channels = output->channels;
  config.sample_rate = static_cast<int32_t>(output->sample_rate);
  config.channel_mask = static_cast<int32_t>(channel_mask_for(output->channels));
  config.flags = wv_flags;
  config.bitrate = wv_b;
  config.xmode = wv_x;
}

// Puts the final sample count into the first block on disk. Any failed step leaves the file
// with the count written at open.
void rewrite_first_block(hybrid_writer_state& state) {
  const host_handle file = state.sink.file_handle;
  const uint32_t size = state.sink.first_block_size;
  const std::unique_ptr<uint8_t, decltype(&std::free)> block(static_cast<uint8_t*>(std::malloc(size)), std::free);
  if (block == nullptr || writer_file_seek(file, 0, HOST_SEEK_SET) != 0) return;
  if (writer_file_read(file, block.get(), size) != static_cast<int32_t>(size)) return;
  if (size < 4 || text_compare_max(reinterpret_cast<const char*>(block.get()), "wvpk", 4) != 0) return;
  WavpackUpdateNumSamples(state.wavpack, block.get());
  if (writer_file_seek(file, 0, HOST_SEEK_SET) != 0) return;
  writer_file_write(file, block.get(), size);
}

// The buffer holds `count` samples afterwards, or the call fails and it stays as it was.
bool reserve_samples(hybrid_writer_state& state, uint32_t count) {
  if (state.sample_capacity >= count) return true;
  void* grown = std::realloc(state.samples, static_cast<std::size_t>(count) * sizeof(int32_t));
  if (grown == nullptr) return false;
  state.samples = static_cast<int32_t*>(grown);
  state.sample_capacity = count;
  return true;
}

}  // namespace

int32_t hybrid_writer_clear(aui* output) { return writer_clear(output); }

int32_t hybrid_writer_reopen(aui* output) {
  return writer_reopen(output, hybrid_writer_close, hybrid_writer_open, hybrid_writer_close);
}

int32_t hybrid_writer_open(aui* output) {
  wv_options_finish();
  auto* state = writer_state_create<hybrid_writer_state>(output);
  if (state == nullptr) return -1;

  const pei* entry = holder_entry(output);
  if (entry == nullptr) return -1;
  state->sink.file_handle = writer_create_beside(entry->source_path, identity);
  if (state->sink.file_handle == 0) return -1;

  state->wavpack = WavpackOpenFileOutput(wv_block_output, &state->sink, nullptr);
  if (state->wavpack == nullptr) return -1;
  describe_input(output, state->config);
  if (WavpackSetConfiguration(state->wavpack, &state->config, UNKNOWN_TOTAL_SAMPLES) == 0) return -1;
  if (md5_wanted(*state)) md5_init(&state->md5);
  return WavpackPackInit(state->wavpack) != 0 ? 0 : -1;
}

void hybrid_writer_write(aui* output, const void* data, uint32_t bytes) {
  auto* state = writer_state<hybrid_writer_state>(output);
  if (state == nullptr || state->wavpack == nullptr || data == nullptr) return;
  // Counted and converted by the one width the library was configured with, so no sample is
  // read past the block whatever the aui says.
  const int width = WavpackGetBytesPerSample(state->wavpack);
  const int channels = WavpackGetNumChannels(state->wavpack);
  if (width < 1 || width > 4 || channels < 1) return;
  const uint32_t frames = bytes / static_cast<uint32_t>(width) / static_cast<uint32_t>(channels);
  const uint32_t count = frames * static_cast<uint32_t>(channels);
  if (count == 0 || count > SIZE_MAX / sizeof(int32_t)) return;
  if (!reserve_samples(*state, count)) return;  // no memory for this block: it is dropped whole

  if (md5_wanted(*state)) md5_update(&state->md5, data, bytes);
  convert_samples(static_cast<const uint8_t*>(data), count, width, state->samples);
  WavpackPackSamples(state->wavpack, state->samples, frames);
}

void hybrid_writer_close(aui* output) {
  auto* state = writer_state<hybrid_writer_state>(output);
  if (state == nullptr) return;
  if (state->wavpack != nullptr) {
    if (md5_wanted(*state)) {
      uint8_t digest[16];
      md5_final(digest, &state->md5);
      WavpackStoreMD5Sum(state->wavpack, digest);
    }
    WavpackFlushSamples(state->wavpack);
  }
  if (state->sink.file_handle != 0) {
    if (state->wavpack != nullptr && state->sink.first_block_size != 0) rewrite_first_block(*state);
    writer_file_close(state->sink.file_handle);
  }
  if (state->wavpack != nullptr) WavpackCloseFile(state->wavpack);
  std::free(state->samples);
  writer_state_free(output);
}

}  // namespace zintaro::hybrid
