/*
 * choose must run before the first apply: until it has set how_, blocks pass through unchanged.
 */
#include "decode_road/channel_mode.h"

namespace zhost {

uint32_t channel_mode_reduction::choose(uint32_t mode, uint32_t channels) {
  if (channels < 2 || (mode != 0 && mode != 2)) return channels;
  how_ = mode == 0 ? channel_reduction::first_channels : channel_reduction::mix_down;
  return 1;
}

std::span<const uint8_t> channel_mode_reduction::apply(std::span<const uint8_t> block, pcm_layout& layout) {
  if (!how_ || layout.channels < 2 || layout.frame_bytes() == 0) return block;
  // The caller's block is const, so the reduction works on a copy; the returned span lasts only
  // until the next call.
  copy_.assign(block.begin(), block.end());
  pcm_layout mono = layout;
  mono.channels = 1;
  const std::span<uint8_t> reduced = reduce_channels(copy_, copy_.size() / layout.frame_bytes(), layout, mono, *how_);
  layout = mono;
  return reduced;
}

}  // namespace zhost
