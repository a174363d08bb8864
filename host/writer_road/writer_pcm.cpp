#include "writer_road/writer_pcm.h"

#include <cstring>

namespace zhost {

namespace {

template <class Sample>
Sample mean_of_two(const uint8_t* at) {
  Sample a, b;
  std::memcpy(&a, at, sizeof a);
  std::memcpy(&b, at + sizeof a, sizeof b);
  if constexpr (sizeof(Sample) == 2) {
    return static_cast<Sample>((static_cast<int32_t>(a) + b) / 2);
  } else {
    return static_cast<Sample>((a + b) / 2);
  }
}

}  // namespace

pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels) {
  pcm_layout layout;
  layout.channels = channels;
  layout.is_float = sample_format == 3;
  layout.bits = layout.is_float ? 32 : bits_per_sample;
  layout.scale_bits = layout.is_float ? bits_per_sample : 1;
  return layout;
}

std::span<uint8_t> reduce_channels(std::span<uint8_t> block, std::size_t frames, uint32_t from, const pcm_layout& to) {
  if (to.channels >= from || to.channels == 0) return block;
  const std::size_t sample_bytes = to.bits / 8;
  const std::size_t in_frame = from * sample_bytes;
  const std::size_t out_frame = to.frame_bytes();
  const bool mix = to.channels == 1 && (to.is_float || to.bits == 16);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const uint8_t* in = block.data() + frame * in_frame;
    uint8_t* out = block.data() + frame * out_frame;  // never ahead of `in`
    if (mix && to.is_float) {
      const float value = mean_of_two<float>(in);
      std::memcpy(out, &value, sizeof value);
    } else if (mix) {
      const int16_t value = mean_of_two<int16_t>(in);
      std::memcpy(out, &value, sizeof value);
    } else {
      std::memmove(out, in, out_frame);
    }
  }
  return block.first(frames * out_frame);
}

}  // namespace zhost
