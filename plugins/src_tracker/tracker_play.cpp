#include <climits>
#include <cmath>

#include "tracker_module.h"

namespace {

TrackerStream& stream_of(infile_info* info) { return *static_cast<TrackerStream*>(info->module_data); }

}  // namespace

// pcm_block is the most bytes to render; pcm_count counts samples of all channels.
int32_t tracker_read(const filecb_table*, filecb_handle, infile_info* info) {
  TrackerStream& stream = stream_of(info);
  audio_record& audio = *info->audio;
  const int block = audio.pcm_block > INT_MAX ? INT_MAX : static_cast<int>(audio.pcm_block);
  const int bytes = ModPlug_Read(stream.module, audio.pcm_buffer, block);
  audio.pcm_count = bytes > 0 ? static_cast<uint32_t>(bytes) / stream.bytes_per_sample : 0;
  return audio.pcm_count != 0 ? MODULE_OK : MODULE_ERR_NO_DATA;
}

// Records play_time x frame / total_frames, in double and clamped to the 32-bit range, for
// tracker_seek_apply. Without a scale (total_frames 0 or less) there is no target.
int32_t tracker_seek(const filecb_table*, filecb_handle, infile_info* info, int32_t frame) {
  if (info->total_frames <= 0) return frame;
  const double target = static_cast<double>(info->play_time_ms) * frame / info->total_frames;
  const double clamped = std::fmin(std::fmax(std::round(target), INT32_MIN), INT32_MAX);
  stream_of(info).pending_seek_ms = static_cast<int32_t>(clamped);
  return frame;
}

void tracker_seek_apply(const filecb_table*, filecb_handle, infile_info* info) {
  TrackerStream& stream = stream_of(info);
  if (stream.pending_seek_ms < 0) return;
  ModPlug_Seek(stream.module, stream.pending_seek_ms);
  stream.pending_seek_ms = -1;
}

int32_t tracker_get_tags(const void*, void* context, infile_info* info) {
  const auto* stream = static_cast<const TrackerStream*>(info->module_data);
  if (stream == nullptr || stream->module == nullptr) return 0;
  int32_t length = -1;
  info->tag_callback(context, TITLE_TAG_CODE, ModPlug_GetName(stream->module), &length);
  return 0;
}
