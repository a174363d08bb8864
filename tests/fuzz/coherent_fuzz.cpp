// libFuzzer target over the DTS infile and decoder modules, called in the player's order: the
// infile moves the bytes into the stream record, the decoder takes them from there. The first
// input byte chooses how the player drives them (pass-through, the first-frame flag, the size
// of the player's buffer, a clear half-way); the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "coherent_module.h"

namespace {

struct memory_file {
  const uint8_t* data;
  size_t size, position = 0;
};

memory_file& file_of(filecb_handle handle) { return *static_cast<memory_file*>(handle); }

const filecb_table files = {
    [](filecb_handle, const char*, uint32_t, uint32_t) -> int32_t { return 1; },
    [](filecb_handle) -> int32_t { return 0; },
    [](filecb_handle h, void* buffer, uint32_t count) -> int32_t {
      memory_file& f = file_of(h);
      const size_t take = count < f.size - f.position ? count : f.size - f.position;
      std::memcpy(buffer, f.data + f.position, take);
      f.position += take;
      return static_cast<int32_t>(take);
    },
    nullptr,
    [](filecb_handle h, int32_t position, int32_t) -> int32_t {
      memory_file& f = file_of(h);
      f.position = static_cast<size_t>(position) < f.size ? static_cast<size_t>(position) : f.size;
      return 0;
    },
    nullptr,
    [](filecb_handle h) -> int32_t { return static_cast<int32_t>(file_of(h).size); },
};

struct player {
  memory_file file;
  stream_record stream{};
  audio_record audio{};
  infile_info info{};
  std::vector<uint8_t> buffer;
  std::vector<float> pcm = std::vector<float>(4096 * 8);
  bool input_ended = false;

  void drop_used() {
    if (stream.bytes_used > stream.buffer_fill) __builtin_trap();
    std::memmove(buffer.data(), buffer.data() + stream.bytes_used, stream.buffer_fill - stream.bytes_used);
    stream.buffer_fill -= stream.bytes_used;
    stream.bytes_used = 0;
  }
  int32_t call(int32_t (*slot)(audio_record*, stream_record*)) {
    if (coherent_src_read(&files, &file, &info) == MODULE_ERR_NO_DATA) input_ended = true;
    audio.pcm_buffer = pcm.data();
    audio.pcm_count = 0;
    const int32_t r = slot(&audio, &stream);
    const bool passthrough = audio.decoder_options & DECODER_OPTION_PASSTHROUGH;
    if ((passthrough ? audio.pcm_count : audio.pcm_count * 4) > pcm.size() * 4) __builtin_trap();
    drop_used();
    return r;
  }
  void run(int32_t (*slot)(audio_record*, stream_record*), int limit, bool first) {
    for (int i = 0; i < limit; ++i) {
      const int32_t r = call(slot);
      if (first && r != MODULE_ERR_NO_DATA) return;
      if (r == MODULE_ERR_NO_DATA && input_ended && stream.buffer_fill == 0) return;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = input[0];
  player p;
  p.file = {input + 1, size - 1};
  p.buffer.resize(1 + (static_cast<size_t>(mode & 0x0F) << 10));  // 1 .. 15361 bytes
  p.stream.buffer = p.buffer.data();
  p.stream.buffer_size = static_cast<uint32_t>(p.buffer.size());
  p.stream.stream_flags = (mode & 0x10) ? 0x04 : 0;
  p.info.stream = &p.stream;
  p.info.audio = &p.audio;
  p.info.total_frames = 100;
  p.audio.channels = 2;
  p.audio.decoder_options = (mode & 0x20) ? DECODER_OPTION_PASSTHROUGH : 0;
  if (coherent_src_open(&files, &p.file, "F.DTS", &p.info, 0) == MODULE_OK &&
      coherent_dec_open(&p.audio, &p.stream) == MODULE_OK) {
    p.run(coherent_dec_first_frame, 64, true);
    p.run(coherent_dec_decode, 200, false);
    if (mode & 0x40) {
      // A seek half-way: the infile moves, the decoder is cleared, the player's buffer emptied.
      coherent_src_seek(&files, &p.file, &p.info, 50);
      coherent_dec_clear(&p.audio, (mode & 0x80) ? DEC_CLEAR_RESTART : 0);
      p.stream.buffer_fill = 0;
      p.input_ended = false;
      p.run(coherent_dec_decode, 200, false);
    }
  }
  coherent_dec_close(&p.audio);
  coherent_src_close(&files, &p.file, &p.info);
  return 0;
}
