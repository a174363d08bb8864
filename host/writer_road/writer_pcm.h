// The PCM forms on the writer road: what a writer asked for in its aui, and the channel
// reduction when a writer lowered the channel count at its open.
#ifndef ZHOST_WRITER_PCM_H
#define ZHOST_WRITER_PCM_H

#include <cstddef>
#include <cstdint>
#include <span>

namespace zhost {

struct pcm_layout {
  uint32_t channels = 0;
  uint32_t bits = 0;        // stored width: 8 (unsigned), 16, 24, 32; 32 for floats
  bool is_float = false;
  uint32_t scale_bits = 1;  // floats: full scale 2^(scale_bits - 1)
  uint32_t frame_bytes() const { return channels * (bits / 8); }
};

// sample_format 3: 32-bit floats, bits_per_sample giving the scale; 1: integers of that width.
pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels);

// Keeps `to` of the block's `from` channels in place; a reduction to one channel takes the
// mean of the first two (floats and 16-bit integers), otherwise the first channels are kept.
// Returns the part of the block that holds the result.
std::span<uint8_t> reduce_channels(std::span<uint8_t> block, std::size_t frames, uint32_t from, const pcm_layout& to);

}  // namespace zhost

#endif
