// Drives the decoder module over a whole file as the player does: the stream_record takes the
// file in pieces; dec_first_frame until it gives 0, then dec_decode with pcm_count 0 before each
// call; bytes_used is dropped from the front of the player's buffer, which then takes more.
#ifndef ZINTARO_TESTS_SRC_COHERENT_DTS_DRIVER_H
#define ZINTARO_TESTS_SRC_COHERENT_DTS_DRIVER_H

#include <algorithm>
#include <cstring>
#include <vector>

#include "coherent_module.h"

namespace dts_test {

struct decoded {
  int32_t first_result = 1;
  audio_record audio{};
  stream_record stream{};
  std::vector<uint32_t> counts;     // pcm_count of each call that gave MODULE_OK
  std::vector<float> pcm;           // interleaved in the module's order
  std::vector<std::vector<uint8_t>> frames;  // pass-through: each call's bytes
  std::vector<uint32_t> failed_counts;       // pcm_count after each MODULE_ERR_NO_OUTPUT
};

class dts_player {
 public:
  explicit dts_player(const std::vector<uint8_t>& file, uint32_t piece = 4096, bool passthrough = false,
                      uint8_t stream_flags = 0)
      : file_(file), piece_(piece), buffer_(piece), pcm_(4096 * 8) {
    out_.audio.channels = 2;
    out_.audio.decoder_options = passthrough ? DECODER_OPTION_PASSTHROUGH : 0;
    out_.audio.pcm_buffer = pcm_.data();
    out_.stream.stream_flags = stream_flags;
    out_.stream.buffer = buffer_.data();
    out_.stream.buffer_size = piece;
    opened_ = coherent_dec_open(&out_.audio, &out_.stream);
  }
  ~dts_player() { coherent_dec_close(&out_.audio); }
  dts_player(const dts_player&) = delete;
  dts_player& operator=(const dts_player&) = delete;

  int32_t opened() const { return opened_; }
  audio_record& audio() { return out_.audio; }
  stream_record& stream() { return out_.stream; }

  // dec_first_frame until it gives something other than MODULE_ERR_NO_DATA with input left.
  int32_t first_frame() {
    int32_t result;
    do {
      refill();
      result = coherent_dec_first_frame(&out_.audio, &out_.stream);
      drop_used();
    } while (result == MODULE_ERR_NO_DATA && more_input());
    out_.first_result = result;
    return result;
  }

  // One dec_decode call after another until the input is gone and the module has no data;
  // stops after `max_calls` good calls when given.
  void decode_all(size_t max_calls = SIZE_MAX) {
    size_t good = 0;
    for (;;) {
      refill();
      out_.audio.pcm_count = count_before;
      const int32_t result = coherent_dec_decode(&out_.audio, &out_.stream);
      drop_used();
      if (result == MODULE_ERR_NO_OUTPUT) out_.failed_counts.push_back(out_.audio.pcm_count);
      if (result == MODULE_OK) {
        take_output();
        if (++good >= max_calls) return;
      } else if (result == MODULE_ERR_NO_DATA && !more_input()) {
        return;
      } else if (result != MODULE_ERR_NO_DATA && result != MODULE_ERR_NO_OUTPUT) {
        last_error = result;
        return;
      }
    }
  }

  // What the player does around a seek: its buffer is emptied, the module cleared, and the
  // input continues at `offset`.
  void clear_and_continue(uint32_t flags, size_t offset) {
    coherent_dec_clear(&out_.audio, flags);
    out_.stream.buffer_fill = 0;
    position_ = offset;
  }

  decoded& result() { return out_; }
  int32_t last_error = 0;
  uint32_t count_before = 0;  // what the player leaves in pcm_count before each dec_decode

 private:
  bool more_input() const { return position_ < file_.size() || out_.stream.buffer_fill > 0; }
  void refill() {
    const size_t room = piece_ - out_.stream.buffer_fill;
    const size_t take = std::min(room, file_.size() - position_);
    std::memcpy(buffer_.data() + out_.stream.buffer_fill, file_.data() + position_, take);
    out_.stream.buffer_fill += static_cast<uint32_t>(take);
    position_ += take;
  }
  void drop_used() {
    const uint32_t used = std::min(out_.stream.bytes_used, out_.stream.buffer_fill);
    std::memmove(buffer_.data(), buffer_.data() + used, out_.stream.buffer_fill - used);
    out_.stream.buffer_fill -= used;
    out_.stream.bytes_used = 0;
  }
  void take_output() {
    out_.counts.push_back(out_.audio.pcm_count);
    if (out_.audio.decoder_options & DECODER_OPTION_PASSTHROUGH) {
      const auto* bytes = static_cast<const uint8_t*>(out_.audio.pcm_buffer);
      out_.frames.emplace_back(bytes, bytes + out_.audio.pcm_count);
    } else {
      const float* samples = pcm_.data();
      out_.pcm.insert(out_.pcm.end(), samples, samples + out_.audio.pcm_count);
    }
  }

  const std::vector<uint8_t>& file_;
  size_t piece_;
  size_t position_ = 0;
  std::vector<uint8_t> buffer_;
  std::vector<float> pcm_;  // room for a whole frame: 4096 samples of 8 channels
  decoded out_;
  int32_t opened_;
};

}  // namespace dts_test

#endif
