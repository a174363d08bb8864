// Drives the module's slots the way the player does: it offers what is left of an input in
// blocks, removes what the module reports as used, and keeps calling until a result ends a step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "boundary/decoder.h"
#include "mpegaudio_module.h"

namespace core_test {

struct module_driver {
  audio_record audio{};
  stream_record stream{};
  std::vector<uint8_t> input;
  size_t position = 0;
  size_t block = 1 << 20;
  std::vector<float> pcm = std::vector<float>(1152 * 2 + 64);

  explicit module_driver(std::vector<uint8_t> data, uint32_t channel_mode = 1, uint32_t codec_id = 0x55) : input(std::move(data)) {
    audio.codec_id = codec_id;
    audio.channel_mode = channel_mode;
  }
  ~module_driver() { mpegaudio_close(&audio); }

  int32_t open(uint8_t options = 0) {
    audio.decoder_options = options;
    return mpegaudio_open(&audio, &stream);
  }
  void offer() {
    stream.buffer = input.data() + position;
    stream.buffer_fill = static_cast<uint32_t>(std::min(block, input.size() - position));
    stream.buffer_size = stream.buffer_fill;
    stream.bytes_used = 0;
  }
  int32_t first_frame_call() {
    offer();
    const int32_t result = mpegaudio_first_frame(&audio, &stream);
    position += stream.bytes_used;
    return result;
  }
  // First-frame calls until one does not ask for more input, or the input ran out.
  int32_t first_frame() {
    for (;;) {
      const size_t before = position;
      const int32_t result = first_frame_call();
      if (result != MODULE_ERR_NO_DATA || (position == before && position == input.size())) return result;
    }
  }
  int32_t decode_call() {
    offer();
    audio.pcm_buffer = pcm.data();
    audio.pcm_count = 0;
    const int32_t result = mpegaudio_decode(&audio, &stream);
    position += stream.bytes_used;
    return result;
  }
  // Restart from `from` in the input, as after the first frame.
  void restart(size_t from) {
    mpegaudio_clear(&audio, DEC_CLEAR_RESTART);
    position = from;
  }
};

}  // namespace core_test
