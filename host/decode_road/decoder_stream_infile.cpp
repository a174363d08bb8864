// decoder_stream over an infile module that hands a compressed stream: the infile fills the
// player's stream_record, which the decoder module reads and takes bytes_used from.
#include <algorithm>
#include <climits>

#include "decode_road/decoder_stream.h"
#include "decode_road/infile_stream.h"

namespace zhost {

decoder_stream::decoder_stream(const decoder_module_table& table, std::unique_ptr<infile_stream> infile,
                               decoder_settings settings, plugin_library* owner)
    : decoder_stream(table, std::vector<uint8_t>{}, std::move(settings), owner) {
  infile_ = std::move(infile);
}

// in_read, which fills the player's buffer only when the decoder module has emptied it.
bool decoder_stream::offer_infile_bytes() {
  stream_.buffer = buffer_.data();
  stream_.buffer_size = capacity_;
  stream_.buffer_fill = fill_;
  stream_.bytes_used = 0;
  const infile_step read = infile_->read();
  if (read.result != MODULE_OK && read.result != MODULE_ERR_NO_DATA)
    faults_.push_back("in_read returned " + std::to_string(read.result));
  infile_ended_ = read.end;
  if (stream_.buffer_fill > capacity_) {
    faults_.push_back("in_read filled " + std::to_string(stream_.buffer_fill) + " bytes into a buffer of " +
                      std::to_string(capacity_));
    stream_.buffer_fill = capacity_;
  }
  const bool fresh = stream_.buffer_fill > fill_;
  fill_ = stream_.buffer_fill;
  return fresh;
}

// The player's seek: in_seek, dec_clear, and its own stream_record emptied, since the infile
// refills only an empty one. The position scale is the play time in ms at the stream's bit rate.
bool decoder_stream::seek_infile(uint64_t ms, uint32_t flags) {
  const int64_t file_size = infile_->info().file_size;
  const uint64_t play_ms = audio_.bitrate_kbps ? uint64_t(std::max<int64_t>(file_size, 0)) * 8 / audio_.bitrate_kbps : 0;
  if (ms != 0 && play_ms == 0) return false;
  const auto total_frames = static_cast<int32_t>(std::clamp<uint64_t>(play_ms, 1, INT32_MAX));
  if (!infile_->seek(static_cast<int32_t>(std::min<uint64_t>(ms, INT32_MAX)), total_frames)) return false;
  table_.dec_clear(&audio_, flags);
  fill_ = 0;
  stream_.buffer_fill = 0;
  finished_ = false;
  return true;
}

}  // namespace zhost
