// libFuzzer target over the slots of the MPEG audio decoder module, called in the player's
// order. The first input bytes choose how the player drives it (channel mode, pass-through,
// input block size, a seek, the equaliser and analyser); the rest is the stream.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "boundary/decoder.h"
#include "mpegaudio_module.h"

namespace {

struct player {
  const decoder_module_table& table = mpegaudio_table;
  audio_record audio{};
  stream_record stream{};
  std::vector<float> pcm = std::vector<float>(2 * 1152);
  const uint8_t* data = nullptr;
  size_t size = 0, next = 0, block = 0;
  std::vector<uint8_t> pending;

  void from(size_t offset) {
    next = offset < size ? offset : size;
    pending.clear();
  }
  bool top_up() {
    if (next >= size) return false;
    const size_t n = block < size - next ? block : size - next;
    if (pending.size() < block) {
      pending.insert(pending.end(), data + next, data + next + n);
      next += n;
    }
    return true;
  }
  int32_t call(int32_t (*slot)(audio_record*, stream_record*), bool* more) {
    *more = top_up();
    stream.buffer = pending.data();
    stream.buffer_fill = static_cast<uint32_t>(pending.size());
    stream.buffer_size = stream.buffer_fill;
    stream.bytes_used = 0;
    audio.pcm_buffer = pcm.data();
    audio.pcm_count = 0;
    const int32_t r = slot(&audio, &stream);
    if (audio.pcm_count > pcm.size() * sizeof(float)) __builtin_trap();  // more than a frame
    if (stream.bytes_used > stream.buffer_fill) __builtin_trap();
    pending.erase(pending.begin(), pending.begin() + stream.bytes_used);
    return r;
  }
  // Calls the slot until it stops asking for input; returns its last result.
  int32_t run(int32_t (*slot)(audio_record*, stream_record*), int limit) {
    int32_t r = MODULE_ERR_NO_DATA;
    for (int i = 0; i < limit; ++i) {
      bool more = false;
      r = call(slot, &more);
      if (slot == table.dec_first_frame && r != MODULE_ERR_NO_DATA) break;
      if (r == MODULE_ERR_NO_DATA && !more && stream.bytes_used == 0) break;
    }
    return r;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 3) return 0;
  const uint8_t mode = input[0], shape = input[1], extra = input[2];
  player p;
  p.data = input + 3;
  p.size = size - 3;
  p.block = 1 + (static_cast<size_t>(shape & 0x1F) << 7);  // 1 .. 3969 bytes per call
  p.audio.codec_id = (mode & 0x04) ? 0x50 : 0x55;
  p.audio.channel_mode = mode % 3;
  p.audio.decoder_options = (mode & 0x08) ? DECODER_OPTION_PASSTHROUGH : 0;
  p.audio.sample_rate = (mode & 0x10) ? 22050 : 0;
  p.stream.stream_flags = (mode & 0x20) ? 0x04 : 0;
  p.audio.bitrate_kbps = (mode & 0x20) ? 128 : 0;
  if (p.table.dec_open(&p.audio, &p.stream) != MODULE_OK) {
    p.table.dec_close(&p.audio);
    return 0;
  }
  static const uint32_t hz[] = {100, 1000, 5000, 16000, 30000};
  static const float gain[] = {2.0f, 0.5f, 1.0f, 4.0f, 0.1f};
  int32_t levels[40] = {};
  if (extra & 0x01) p.table.dec_set_equalizer(&p.audio, 5, hz, gain);
  if (extra & 0x02) p.table.dec_set_analyzer(&p.audio, 1 + (extra >> 3), levels);

  p.from(0);
  if (p.run(p.table.dec_first_frame, 4096) == 0) {
    p.table.dec_clear(&p.audio, DEC_CLEAR_RESTART);
    p.from(0);
    p.run(p.table.dec_decode, 1 << 16);
    if (extra & 0x04) {  // a seek into the middle, then the rest again
      p.table.dec_clear(&p.audio, (extra & 0x40) ? DEC_CLEAR_RESET : 0);
      p.from(p.size / 2);
      p.run(p.table.dec_decode, 1 << 16);
    }
  }
  p.table.dec_close(&p.audio);
  if (extra == 0xFF) p.table.dec_deinit();  // tables are built again by the next open
  return 0;
}
