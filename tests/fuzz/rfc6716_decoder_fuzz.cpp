// libFuzzer target over the Opus decoder module's slots, called in the player's order. Two
// control bytes give the player's presets (channels, out_channels, pcm_block, whether the first
// packet is also the codec set-up data); packet records follow (packet_records.h).
#include <algorithm>
#include <vector>

#include "packet_records.h"
#include "rfc6716_module.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 2) return 0;
  const uint8_t presets = input[0], shape = input[1];
  std::vector<fuzz_packet> packets = read_packet_records(input + 2, size - 2);
  const decoder_module_table& table = rfc6716_table;
  audio_record audio{};
  stream_record stream{};
  audio.channels = presets & 0x0F;             // 0 .. 15: beyond 8 is clamped
  audio.out_channels = (presets >> 4) & 0x0F;  // 0 .. 15: beyond 8 is clamped
  audio.pcm_block = (shape & 0x80) ? 5760 : 120u * (shape & 0x3F);
  if ((shape & 0x40) && !packets.empty()) {
    stream.codec_private = packets.front().bytes.get();
    stream.codec_private_size = packets.front().size;
  }
  if (table.dec_open(&audio, &stream) != MODULE_OK) {
    table.dec_close(&audio);
    return 0;
  }
  // The player's buffer: 5760 samples of every channel the open announced, and no more.
  const size_t room = 5760u * std::max(audio.channels, audio.out_channels);
  std::unique_ptr<float[]> pcm(new float[room ? room : 1]);
  for (fuzz_packet& packet : packets) {
    if (packet.clear_first) table.dec_clear(&audio, packet.clear_flags);
    stream.buffer = packet.bytes.get();
    stream.buffer_fill = stream.buffer_size = packet.size;
    stream.bytes_used = 0;
    audio.pcm_buffer = pcm.get();
    audio.pcm_count = 0;
    table.dec_decode(&audio, &stream);
    if (audio.pcm_count > room) __builtin_trap();
    if (stream.bytes_used != packet.size) __builtin_trap();  // one whole packet per call
  }
  table.dec_close(&audio);
  return 0;
}
