// The infile "SrcCoherent": opens a DTS file, marks the player's stream as DTS and then only
// moves raw file bytes into it, one buffer at a time, whenever the stream has been emptied.
#include <cmath>

#include "coherent_module.h"

namespace {

constexpr int32_t smallest_file = 16;
constexpr uint32_t stream_mode_bytes = 1;
constexpr uint8_t stream_flags_marked = 0x03;

// The byte position of frame / total_frames of the file, rounded to nearest and clamped to
// what the player's signed 32-bit seek can take.
int32_t seek_position(const infile_info& info, int32_t frame) {
  const double position = std::nearbyint(double(info.file_size) * double(frame) / double(info.total_frames));
  if (!(position > 0)) return 0;
  return position >= double(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(position);
}

}  // namespace

int32_t coherent_src_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info,
                          uint32_t) {
  if (files->filecb_open(handle, name, FILECB_OPEN_MODE, 0) == 0) return MODULE_ERR_OPEN;
  info->file_size = files->filecb_length(handle);
  if (info->file_size < smallest_file) return MODULE_ERR_REJECTED;
  stream_record& stream = *info->stream;
  stream.stream_mode = stream_mode_bytes;
  stream.stream_flags |= stream_flags_marked;
  stream.codec_id = COHERENT_CODEC_ID;
  info->format_text = "DTS-file";
  return MODULE_OK;
}

void coherent_src_close(const filecb_table* files, filecb_handle handle, infile_info*) { files->filecb_close(handle); }

int32_t coherent_src_read(const filecb_table* files, filecb_handle handle, infile_info* info) {
  stream_record& stream = *info->stream;
  if (stream.buffer_fill != 0) return MODULE_OK;
  const int32_t got = files->filecb_read(handle, stream.buffer, stream.buffer_size);
  if (got <= 0) return MODULE_ERR_NO_DATA;
  // A file layer that claims more than it was asked for cannot have written more than the buffer.
  stream.buffer_fill = static_cast<uint32_t>(got) < stream.buffer_size ? static_cast<uint32_t>(got) : stream.buffer_size;
  return MODULE_OK;
}

int32_t coherent_src_seek(const filecb_table* files, filecb_handle handle, infile_info* info, int32_t frame) {
  // Without a scale there is no position to go to: nothing moves.
  if (info->total_frames <= 0) return frame;
  if (files->filecb_seek(handle, seek_position(*info, frame), 0) < 0) return MODULE_ERR_STREAM;
  return frame;
}
