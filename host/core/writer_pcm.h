// Turning the PCM that zhost reads into the form a disk writer asked for in its aui: 32-bit
// floats at the asked scale, or integers of the asked width, with the channel count as the
// writer left it.
#ifndef ZHOST_WRITER_PCM_H
#define ZHOST_WRITER_PCM_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zhost {

struct pcm_layout {
  uint32_t channels = 0;
  uint32_t bits = 0;         // 8 (unsigned), 16, 24, 32; 32 for floats
  bool is_float = false;
  double full_scale = 1.0;   // floats: the value of full scale (1.0 in WAV, 32768 from a decoder)
  uint32_t frame_bytes() const { return channels * (bits / 8); }
};

// What the writer wants: sample_format 3 with bits_per_sample as the float scale
// (full scale 2^(bits-1)), or sample_format 1 with the integer width.
pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels);

class pcm_converter {
 public:
  pcm_converter(const pcm_layout& source, const pcm_layout& target);
  // Replaces out with the target form of `frames` source frames.
  void convert(const uint8_t* source, std::size_t frames, std::vector<uint8_t>& out) const;

 private:
  pcm_layout source_;
  pcm_layout target_;
  bool same_integers_;
};

}  // namespace zhost

#endif
