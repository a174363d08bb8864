#include "layer3_info_tag.h"

#include "common/writer_services.h"

namespace zintaro::layer3 {

namespace {

constexpr uint32_t ID3V2_HEADER_BYTES = 10;

bool starts_a_frame(const uint8_t* header) { return header[0] == 0xFF && (header[1] & 0xE0) == 0xE0; }

}  // namespace

mp3_file_callbacks mp3_file_callbacks_for(host_handle handle) {
  return {writer_file_read, writer_file_write, writer_file_seek, writer_file_tell, handle};
}

uint32_t mp3_id3v2_size(const uint8_t* header) {
  if (header[0] != 'I' || header[1] != 'D' || header[2] != '3') return 0;
  const uint32_t body = (header[6] & 0x7Fu) << 21 | (header[7] & 0x7Fu) << 14 | (header[8] & 0x7Fu) << 7 |
                        (header[9] & 0x7Fu);
  return ID3V2_HEADER_BYTES + body;
}

void mp3_tags_via_host(lame_global_flags* encoder, const mp3_file_callbacks& callbacks) {
  if (lame_get_bWriteVbrTag(encoder) == 0 || callbacks.handle == 0) return;
  if (callbacks.mp3_file_seek(callbacks.handle, 0, HOST_SEEK_SET) != 0) return;
  mp3_put_vbr_tag(encoder, callbacks);
}

int32_t mp3_put_vbr_tag(lame_global_flags* encoder, const mp3_file_callbacks& callbacks) {
  // The library's frame, with its own frame and byte counts; 0 when it recorded no frame.
  uint8_t frame[INFO_FRAME_BUFFER_BYTES] = {};
  const std::size_t frame_bytes = lame_get_lametag_frame(encoder, frame, sizeof frame);
  if (frame_bytes == 0 || frame_bytes > sizeof frame) return -1;

  const host_handle file = callbacks.handle;
  callbacks.mp3_file_seek(file, 0, HOST_SEEK_END);
  if (callbacks.mp3_file_tell(file) <= 0) return -1;

  uint8_t head[ID3V2_HEADER_BYTES] = {};
  callbacks.mp3_file_seek(file, 0, HOST_SEEK_SET);
  callbacks.mp3_file_read(file, head, sizeof head);
  const uint32_t id3v2_bytes = mp3_id3v2_size(head);

  // The placeholder is as long as the frame when the first audio frame starts right behind it;
  // anything else there is not the library's placeholder and stays untouched.
  uint8_t audio_header[4] = {};
  callbacks.mp3_file_seek(file, static_cast<int32_t>(id3v2_bytes + frame_bytes), HOST_SEEK_SET);
  callbacks.mp3_file_read(file, audio_header, sizeof audio_header);
  if (!starts_a_frame(audio_header)) return -1;

  callbacks.mp3_file_seek(file, static_cast<int32_t>(id3v2_bytes), HOST_SEEK_SET);
  const int32_t written = callbacks.mp3_file_write(file, frame, static_cast<uint32_t>(frame_bytes));
  return written == static_cast<int32_t>(frame_bytes) ? 0 : -1;
}

}  // namespace zintaro::layer3
