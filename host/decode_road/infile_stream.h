// One file through an infile module, in the player's calling order:
//   open()     fills the infile_info (tag_callback, total_frames 0, links to the stream and
//              audio records, module_data null), presets pcm_block and calls in_open with the
//              file's DOS name; the file is reached only through the player's file callbacks
//   read()     one in_read with pcm_buffer set and pcm_count zeroed
//   seek_ms()  total_frames := the play time in ms, in_seek(frame = ms), then in_seek_apply
//              where the table has it; the next read() comes from there; seek() the same
//              with a frame and scale of the caller's
//   title()    in_get_tags, collecting the text passed with the title code
//   close()    in_close, once for every in_open whatever its result (also from the destructor)
// After a failed in_open only close() reaches the module: read() ends at once, seek_ms() and
// title() give nothing.
// An infile module either renders PCM itself into the audio record (an integer sample of
// bits_per_sample per channel) or hands a compressed stream through the stream record, naming
// its codec there; hands_stream() tells which after the open.
#ifndef ZHOST_INFILE_STREAM_H
#define ZHOST_INFILE_STREAM_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "boundary/infile.h"
#include "decode_road/infile_files.h"

namespace zhost {

struct infile_step {
  int32_t result = 0;
  const uint8_t* data = nullptr;  // pcm_buffer
  uint32_t bytes = 0;             // pcm_count samples of bytes_per_sample() each
  bool end = false;               // MODULE_ERR_NO_DATA or a failure: nothing more comes
};

class infile_stream {
 public:
  // pcm_block: the bytes of PCM that one in_read may render (zhost decode's --block default).
  infile_stream(const infile_module_table& table, std::string host_path, uint32_t pcm_block = 4096);
  ~infile_stream();
  infile_stream(const infile_stream&) = delete;
  infile_stream& operator=(const infile_stream&) = delete;

  int32_t open();
  bool hands_stream() const { return stream().codec_id != 0; }
  infile_step read();
  // False when the module reports no play time (nothing to scale the position by) or its
  // in_seek failed.
  bool seek_ms(uint64_t ms);
  // total_frames := the scale, in_seek(frame), then in_seek_apply where the table has it; false
  // when in_seek failed.
  bool seek(int32_t frame, int32_t total_frames);
  // From now on the infile_info links `record` (a decoder module's, which the caller copied
  // from stream() after the open) in place of this stream's own.
  void link_stream(stream_record& record) { info_.stream = &record; }
  // The title the module reports, when it has a non-empty one.
  std::optional<std::string> title();
  void close();

  const infile_info& info() const { return info_; }
  const audio_record& audio() const { return audio_; }
  const stream_record& stream() const { return *info_.stream; }
  const char* format_text() const { return info_.format_text; }
  // Whether the module's filecb_open ever succeeded.
  bool file_was_opened() const { return file_.opens != 0; }
  uint32_t bytes_per_sample() const { return (audio_.bits_per_sample + 7) / 8; }
  uint32_t output_channels() const { return audio_.out_channels ? audio_.out_channels : audio_.channels; }
  // Faults of the module that the road caught (writing past pcm_buffer, a count beyond it,
  // the file left open by in_close, a title callback outside in_get_tags).
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  static int32_t collect_tag(void* context, uint32_t code, const char* text, int32_t* length);
  void check_output();

  const infile_module_table& table_;
  std::string host_path_;
  std::string dos_name_;
  uint32_t pcm_block_;
  infile_file file_;
  infile_info info_{};
  audio_record audio_{};
  stream_record stream_{};
  std::vector<uint8_t> pcm_;
  bool opened_ = false;
  bool open_ok_ = false;
  bool closed_ = false;
  bool in_tags_ = false;
  std::optional<std::string> title_;
  std::vector<std::string> faults_;
};

}  // namespace zhost

#endif
