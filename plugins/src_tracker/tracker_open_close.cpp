#include <cstdlib>

#include "tracker_image.h"
#include "tracker_module.h"

namespace {

constexpr size_t format_text_bytes = 16;

// The output format the library reports, written into the audio record before it is checked.
bool take_output_format(TrackerStream& stream, audio_record& audio) {
  const ModPlug_Settings& settings = stream.settings;
  audio.channels = audio.out_channels = static_cast<uint32_t>(settings.mChannels);
  if (settings.mChannels < 1 || settings.mChannels > 8) return false;
  audio.sample_rate = static_cast<uint32_t>(settings.mFrequency);
  if (settings.mFrequency == 0) return false;
  audio.bits_per_sample = static_cast<uint32_t>(settings.mBits);
  if (settings.mBits < 1 || settings.mBits > 32) return false;
  stream.bytes_per_sample = static_cast<uint32_t>(settings.mBits + 7) / 8;
  return true;
}

}  // namespace

// Each step that fails returns at once; what it acquired waits for tracker_close.
int32_t tracker_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info, uint32_t) {
  if (files->filecb_open(handle, name, FILECB_OPEN_MODE, 0) == 0) return MODULE_ERR_REJECTED;
  info->file_size = files->filecb_length(handle);
  if (info->file_size < tracker_smallest_file || info->file_size > tracker_largest_file) return MODULE_ERR_REJECTED;

  auto* stream = static_cast<TrackerStream*>(std::calloc(1, sizeof(TrackerStream)));
  if (stream == nullptr) return MODULE_ERR_REJECTED;
  info->module_data = stream;
  // The module's bytes with zeroed slack behind them: libmodplug's loaders read past the length
  // they are given, and must find zeros there rather than what lies beyond the allocation.
  stream->image = tracker_allocate_image(static_cast<size_t>(info->file_size));
  if (stream->image == nullptr) return MODULE_ERR_REJECTED;

  // A read of nothing, or a failure reported as a negative count, loads nothing; a callback
  // that claims more than it was asked for has still filled no more than the image.
  int32_t got = files->filecb_read(handle, stream->image, static_cast<uint32_t>(info->file_size));
  if (got <= 0) return MODULE_ERR_REJECTED;
  if (got > info->file_size) got = info->file_size;
  if (!tracker_image_is_loadable(stream->image, static_cast<size_t>(got))) return MODULE_ERR_REJECTED;
  stream->module = ModPlug_Load(stream->image, got);
  if (stream->module == nullptr) return MODULE_ERR_REJECTED;

  ModPlug_GetSettings(&stream->settings);
  if (!take_output_format(*stream, *info->audio)) return MODULE_ERR_REJECTED;
  // Mixing options for playback only: the output format was fixed by the load.
  stream->settings.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
  stream->settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
  ModPlug_SetSettings(&stream->settings);

  info->play_time_ms = ModPlug_GetLength(stream->module);
  stream->format_text = static_cast<char*>(std::malloc(format_text_bytes));
  if (stream->format_text == nullptr) return MODULE_ERR_REJECTED;
  tracker_format_text(static_cast<uint32_t>(ModPlug_GetModuleType(stream->module)), stream->format_text);
  info->format_text = stream->format_text;
  stream->pending_seek_ms = -1;
  return MODULE_OK;
}

// Frees only what this module allocated (format_text may hold a text of someone else's from
// before the open) and nulls what it freed, so a second close finds nothing to free.
void tracker_close(const filecb_table* files, filecb_handle handle, infile_info* info) {
  if (auto* stream = static_cast<TrackerStream*>(info->module_data)) {
    if (stream->module) ModPlug_Unload(stream->module);
    std::free(stream->image);
    if (stream->format_text) {
      if (info->format_text == stream->format_text) info->format_text = nullptr;
      std::free(stream->format_text);
    }
    std::free(stream);
    info->module_data = nullptr;
  }
  files->filecb_close(handle);
}
