// The decoder plug-in loaded and driven in-process the way the player drives it: channel mode
// preset, leading ID3v2 tags found by the player's own parser, dec_first_frame until 0, a restart
// with the stream offered again from the byte after the tags, input in blocks of a chosen size
// (the unused rest offered again), and at the end dec_decode with no new input until
// MODULE_ERR_NO_DATA. Tests that need two streams in one process (carry-over, interleaving) use
// this; single files go through the zhost stand-in.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "boundary/decoder.h"
#include "boundary/host_services.h"
#include "boundary/module.h"
#include "mpeg_frames.h"

namespace mpeg_test {

class decoder_plugin {
 public:
  // The plug-in, loaded once per test process like the player loads it.
  static decoder_plugin& instance() {
    static decoder_plugin plugin;
    return plugin;
  }
  const decoder_module_table* table() const { return table_; }
  std::string error() const { return error_; }

 private:
  decoder_plugin() {
    const std::string path = std::string(ZINTARO_PLUGIN_DIR) + "/dec_mpegaudio.so";
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      error_ = dlerror();
      return;
    }
    auto entry = reinterpret_cast<zintaro_entry_fn>(dlsym(handle_, "zintaro_dll_entrypoint"));
    if (!entry) {
      error_ = "no entry";
      return;
    }
    static host_service_table services{};
    static unsigned char runtime[HOST_RUNTIME_BLOCK_BYTES]{};
    const module_descriptor* descriptor = entry(&services, runtime);
    for (int i = 0; descriptor && i < MODULE_DESCRIPTOR_MAX_ENTRIES && descriptor->module_list[i]; ++i) {
      const module_entry* e = descriptor->module_list[i];
      if (e->module_type == MODULE_TYPE_DECODER) table_ = static_cast<const decoder_module_table*>(e->module_table);
    }
    if (!table_) error_ = "no decoder module";
  }
  void* handle_ = nullptr;
  const decoder_module_table* table_ = nullptr;
  std::string error_;
};

#define REQUIRE_PLUGIN()                                                                          \
  do {                                                                                            \
    if (!mpeg_test::decoder_plugin::instance().table())                                           \
      GTEST_SKIP() << "decoder plug-in not loadable: " << mpeg_test::decoder_plugin::instance().error(); \
  } while (0)

struct player_options {
  uint32_t codec_id = 0x55;
  uint32_t channel_mode = 1;  // all channels
  bool passthrough = false;
  size_t block_bytes = 4096;  // new input bytes per call; 0: the whole file at once
};

class player_stream {
 public:
  explicit player_stream(const player_options& options = {}) : options_(options) {
    table_ = decoder_plugin::instance().table();
    pcm_.resize(2 * 1152 + 16);
  }
  ~player_stream() { close(); }
  player_stream(const player_stream&) = delete;
  player_stream& operator=(const player_stream&) = delete;

  int32_t open() {
    audio_ = audio_record{};
    stream_ = stream_record{};
    audio_.codec_id = options_.codec_id;
    audio_.channel_mode = options_.channel_mode;
    audio_.decoder_options = options_.passthrough ? DECODER_OPTION_PASSTHROUGH : 0;
    open_ = true;
    return table_->dec_open(&audio_, &stream_);
  }

  void close() {
    if (open_) table_->dec_close(&audio_);
    open_ = false;
  }

  // Offers `data` from its start until dec_first_frame returns 0 or fails, or the input ends.
  int32_t first_frame(const std::vector<uint8_t>& data) {
    set_input(data, 0);
    int32_t result = MODULE_ERR_NO_DATA;
    for (int guard = 0; guard < 1 << 20; ++guard) {
      const bool had_more = top_up();
      offer();
      result = table_->dec_first_frame(&audio_, &stream_);
      consume();
      if (result != MODULE_ERR_NO_DATA) break;
      if (!had_more && stream_.bytes_used == 0) break;  // input ended
    }
    return result;
  }

  // Restart from `offset` (the byte after the tags) as the player does after the first frame.
  void restart(const std::vector<uint8_t>& data, size_t offset) {
    table_->dec_clear(&audio_, DEC_CLEAR_RESTART);
    set_input(data, offset);
  }
  // A seek: clear with flags 0, input from `offset`.
  void seek(const std::vector<uint8_t>& data, size_t offset, uint32_t flags = 0) {
    table_->dec_clear(&audio_, flags);
    set_input(data, offset);
  }

  // One dec_decode call; output lands in `out`. Returns the result; `ended` tells that the input
  // is exhausted and the module answered MODULE_ERR_NO_DATA.
  int32_t decode_step(std::vector<float>* out, std::vector<std::vector<uint8_t>>* frames = nullptr) {
    const bool had_more = top_up();
    offer();
    audio_.pcm_buffer = pcm_.data();
    audio_.pcm_count = 0;
    const int32_t result = table_->dec_decode(&audio_, &stream_);
    consume();
    ++calls_;
    // More than one call may write (max_frame_samples per channel, or one frame's bytes).
    if (audio_.pcm_count > pcm_.size() * (options_.passthrough ? sizeof(float) : 1)) {
      ++oversized_outputs_;
      return result;
    }
    if (result == 0 && audio_.pcm_count) {
      if (options_.passthrough) {
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(pcm_.data());
        if (frames) frames->emplace_back(bytes, bytes + audio_.pcm_count);
      } else if (out) {
        out->insert(out->end(), pcm_.begin(), pcm_.begin() + audio_.pcm_count);
      }
    }
    // The end: no new input, nothing taken, and the module has no frame left.
    ended_ = result == MODULE_ERR_NO_DATA && !had_more && stream_.bytes_used == 0;
    return result;
  }

  // Decodes to the end of the input; returns the number of MODULE_ERR_STREAM results seen.
  int decode_to_end(std::vector<float>* out, std::vector<std::vector<uint8_t>>* frames = nullptr) {
    int stream_errors = 0;
    ended_ = false;
    for (int guard = 0; guard < 1 << 22 && !ended_; ++guard)
      if (decode_step(out, frames) == MODULE_ERR_STREAM) ++stream_errors;
    return stream_errors;
  }

  // The whole player sequence over one file's bytes.
  std::vector<float> play(const std::vector<uint8_t>& data, int32_t* first_result = nullptr) {
    std::vector<float> out;
    const int32_t r = first_frame(data);
    if (first_result) *first_result = r;
    if (r != 0) return out;
    restart(data, id3v2_total_size(data));
    decode_to_end(&out);
    return out;
  }

  audio_record& audio() { return audio_; }
  stream_record& stream() { return stream_; }
  const decoder_module_table& table() const { return *table_; }
  size_t calls() const { return calls_; }
  size_t oversized_outputs() const { return oversized_outputs_; }

 private:
  void set_input(const std::vector<uint8_t>& data, size_t offset) {
    source_ = &data;
    next_ = std::min(offset, data.size());
    pending_.clear();
  }
  // Reads the next block behind what is still pending; false when the file has nothing more.
  bool top_up() {
    if (!source_ || next_ >= source_->size()) return false;
    const size_t block = options_.block_bytes ? options_.block_bytes : source_->size();
    if (pending_.size() < block) {
      const size_t n = std::min(block, source_->size() - next_);
      pending_.insert(pending_.end(), source_->begin() + next_, source_->begin() + next_ + n);
      next_ += n;
    }
    return true;
  }
  void offer() {
    stream_.buffer = pending_.data();
    stream_.buffer_fill = static_cast<uint32_t>(pending_.size());
    stream_.buffer_size = static_cast<uint32_t>(pending_.size());
    stream_.bytes_used = 0;
  }
  void consume() {
    const size_t used = std::min<size_t>(stream_.bytes_used, pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + used);
  }

  player_options options_;
  const decoder_module_table* table_ = nullptr;
  audio_record audio_{};
  stream_record stream_{};
  bool open_ = false;
  bool ended_ = false;
  const std::vector<uint8_t>* source_ = nullptr;
  size_t next_ = 0;
  std::vector<uint8_t> pending_;
  std::vector<float> pcm_;
  size_t calls_ = 0;
  size_t oversized_outputs_ = 0;
};

}  // namespace mpeg_test
