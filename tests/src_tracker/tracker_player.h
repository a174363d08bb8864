// The player's side for the tracker module's core tests: a virtual file behind the player's
// file callbacks (its length, its read result and every call counted), and the records that
// the player hands the module.
#ifndef ZINTARO_TESTS_SRC_TRACKER_TRACKER_PLAYER_H
#define ZINTARO_TESTS_SRC_TRACKER_TRACKER_PLAYER_H

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "boundary/infile.h"
#include "tracker_module.h"

namespace tracker_test {

struct virtual_file {
  std::vector<uint8_t> content;
  std::optional<int32_t> length;       // what filecb_length reports; the content's size when unset
  std::optional<int32_t> read_result;  // what filecb_read returns instead of the bytes it copied
  bool refuse_open = false;
  unsigned opens = 0, closes = 0, reads = 0;
};

inline virtual_file& file_of(filecb_handle handle) { return *static_cast<virtual_file*>(handle); }

inline int32_t open_file(filecb_handle handle, const char*, uint32_t mode, uint32_t zero) {
  virtual_file& file = file_of(handle);
  if (file.refuse_open || mode != FILECB_OPEN_MODE || zero != 0) return 0;
  ++file.opens;
  return 1;
}
inline int32_t close_file(filecb_handle handle) {
  ++file_of(handle).closes;
  return 0;
}
inline int32_t read_file(filecb_handle handle, void* buffer, uint32_t count) {
  virtual_file& file = file_of(handle);
  ++file.reads;
  const size_t copied = std::min<size_t>(count, file.content.size());
  std::memcpy(buffer, file.content.data(), copied);
  return file.read_result ? *file.read_result : static_cast<int32_t>(copied);
}
inline int32_t seek_file(filecb_handle, int32_t, int32_t) { return 0; }
inline int32_t length_of(filecb_handle handle) {
  virtual_file& file = file_of(handle);
  return file.length ? *file.length : static_cast<int32_t>(file.content.size());
}

inline const filecb_table files = {open_file, close_file, read_file, nullptr, seek_file, nullptr, length_of};

struct tag_seen {
  void* context;
  uint32_t code;
  std::string text;
  int32_t length;
};

// One file as the player holds it: the records linked from the infile_info, a PCM buffer with
// a guard behind pcm_block, and the tags the module reported.
struct player {
  static constexpr size_t guard = 64;
  virtual_file file;
  infile_info info{};
  audio_record audio{};
  stream_record stream{};
  std::vector<uint8_t> pcm;
  std::vector<tag_seen> tags;

  explicit player(std::vector<uint8_t> content = {}, uint32_t pcm_block = 4096) {
    file.content = std::move(content);
    info.tag_callback = collect;
    info.audio = &audio;
    info.stream = &stream;
    set_block(pcm_block);
  }
  void set_block(uint32_t pcm_block) {
    audio.pcm_block = pcm_block;
    pcm.assign(pcm_block + guard, 0xEE);
    audio.pcm_buffer = pcm.data();
  }
  int32_t open() { return tracker_open(&files, &file, "C:\\MUSIC\\SONG.MOD", &info, 0); }
  void close() { tracker_close(&files, &file, &info); }
  int32_t read() {
    audio.pcm_count = 0;
    return tracker_read(&files, &file, &info);
  }
  std::vector<uint8_t> block() const { return {pcm.begin(), pcm.begin() + audio.pcm_count * 2}; }
  bool guard_intact() const {
    return std::all_of(pcm.begin() + audio.pcm_block, pcm.end(), [](uint8_t b) { return b == 0xEE; });
  }
  int32_t seek(int32_t frame) { return tracker_seek(&files, &file, &info, frame); }
  void apply() { tracker_seek_apply(&files, &file, &info); }
  int32_t get_tags(void* context) { return tracker_get_tags(nullptr, context, &info); }
  TrackerStream& state() { return *static_cast<TrackerStream*>(info.module_data); }

  static int32_t collect(void* context, uint32_t code, const char* text, int32_t* length) {
    static_cast<player*>(context)->tags.push_back({context, code, text, *length});
    return 0;
  }
};

}  // namespace tracker_test

#endif
