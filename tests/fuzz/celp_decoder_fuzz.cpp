// libFuzzer target over the Speex decoder module's slots, called in the player's order: the
// first packet record to dec_first_frame, the others to dec_decode with the player's advance
// rule (a packet goes when bytes_used > 0 or the result is MODULE_ERR_NO_OUTPUT). One control
// byte: whether a refused header is offered again after a restart clear, and whether a restart
// clear comes back to the header after the last packet. Packet records follow (packet_records.h).
#include <vector>

#include "celp_module.h"
#include "packet_records.h"

namespace {

constexpr uint32_t room = 2000 * 2;  // max_frame_samples of two channels

struct player {
  const decoder_module_table& table = celp_table;
  audio_record audio{};
  stream_record stream{};
  std::unique_ptr<float[]> pcm{new float[room]};

  int32_t call(int32_t (*slot)(audio_record*, stream_record*), fuzz_packet* packet) {
    stream.buffer = packet ? packet->bytes.get() : nullptr;
    stream.buffer_fill = stream.buffer_size = packet ? packet->size : 0;
    stream.bytes_used = 0;
    audio.pcm_buffer = pcm.get();
    audio.pcm_count = 0;
    const int32_t result = slot(&audio, &stream);
    if (audio.pcm_count > room || audio.pcm_count > 2000 * audio.out_channels) __builtin_trap();
    if (stream.bytes_used > stream.buffer_fill) __builtin_trap();
    return result;
  }
  void play(std::vector<fuzz_packet>& packets) {
    size_t next = 1;
    for (int calls = 0; calls < 4096; ++calls) {
      fuzz_packet* packet = next < packets.size() ? &packets[next] : nullptr;
      if (packet && packet->clear_first) table.dec_clear(&audio, packet->clear_flags);
      const int32_t result = call(table.dec_decode, packet);
      if (packet == nullptr) {
        if (audio.pcm_count == 0) return;
        continue;
      }
      if (stream.bytes_used > 0 || result == MODULE_ERR_NO_OUTPUT || (packet->size == 0 && audio.pcm_count == 0))
        ++next;
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 1) return 0;
  const uint8_t control = input[0];
  std::vector<fuzz_packet> packets = read_packet_records(input + 1, size - 1);
  if (packets.empty()) return 0;
  player p;
  if (p.table.dec_open(&p.audio, &p.stream) != MODULE_OK) {
    p.table.dec_close(&p.audio);
    return 0;
  }
  const int32_t found = p.call(p.table.dec_first_frame, &packets.front());
  if (found != MODULE_OK && (control & 1)) {
    p.table.dec_clear(&p.audio, DEC_CLEAR_RESTART);
    p.call(p.table.dec_first_frame, &packets.front());
  }
  p.play(packets);  // also without a header: the module must refuse the packets safely
  if (control & 2) {
    p.table.dec_clear(&p.audio, DEC_CLEAR_RESTART);
    p.call(p.table.dec_first_frame, &packets.front());
    p.play(packets);
  }
  p.table.dec_close(&p.audio);
  return 0;
}
