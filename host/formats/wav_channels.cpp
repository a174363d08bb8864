/*
 * Translates a module's speaker codes into WAV speaker bits and derives from them the channel
 * order and mask. wav_order_of_map builds the order once, and apply then uses it on each block of
 * interleaved samples. Where no usable map exists, the order stays the identity and the mask comes
 * from the channel count.
 */
#include "formats/wav_channels.h"

#include <algorithm>
#include <array>

#include "boundary/module.h"

namespace zhost {

namespace {

// The WAV speaker of each speaker code, 0 for a code that names none.
uint32_t speaker_of_code(uint8_t code) {
  switch (code) {
    case CHANNEL_FRONT_LEFT: return speaker_front_left;
    case CHANNEL_FRONT_RIGHT: return speaker_front_right;
    case CHANNEL_FRONT_CENTRE: return speaker_front_centre;
    case CHANNEL_REAR_LEFT: return speaker_back_left;
    case CHANNEL_REAR_RIGHT: return speaker_back_right;
    case CHANNEL_LFE: return speaker_lfe;
    case CHANNEL_REAR_CENTRE: return speaker_back_centre;
    case CHANNEL_SIDE_LEFT: return speaker_side_left;
    case CHANNEL_SIDE_RIGHT: return speaker_side_right;
    default: return 0;
  }
}

// Indexed by channel count; each mask has as many bits set as its index, so 0x60F at 6 names six
// speakers.
constexpr std::array<uint32_t, 9> default_masks = {0, 0x4, 0x3, 0x7, 0x107, 0x607, 0x60F, 0x70F, 0x63F};

}  // namespace

uint32_t default_channel_mask(uint32_t channels) { return channels < default_masks.size() ? default_masks[channels] : 0; }

std::vector<uint32_t> speakers_of_mask(uint32_t mask, uint32_t channels) {
  std::vector<uint32_t> speakers;
  // Stops at `channels` speakers, or when the bit is shifted out and becomes 0. Mask 0x7 with 2
  // channels gives 0x1 and 0x2.
  for (uint32_t bit = 1; bit != 0 && speakers.size() < channels; bit <<= 1)
    if (mask & bit) speakers.push_back(bit);
  speakers.resize(channels, 0);  // channels beyond the mask's speakers name none
  return speakers;
}

bool wav_channel_order::moves() const {
  for (uint32_t i = 0; i < source.size(); ++i)
    if (source[i] != i) return true;
  return false;
}

void wav_channel_order::apply(float* samples, std::size_t frames) const {
  if (!moves()) return;
  const std::size_t channels = source.size();
  std::array<float, 32> frame{};
  if (channels > frame.size()) return;
  for (std::size_t f = 0; f < frames; ++f) {
    float* at = samples + f * channels;
    // The frame is copied first, since writing in place would overwrite channels that are still to
    // be read.
    std::copy(at, at + channels, frame.begin());
    for (std::size_t c = 0; c < channels; ++c) at[c] = frame[source[c]];
  }
}

// For a map of centre, left, right the speakers are 0x4, 0x1, 0x2, so source becomes {1, 2, 0} and
// the mask 0x7.
wav_channel_order wav_order_of_map(const uint8_t* channel_map, uint32_t channels) {
  wav_channel_order order;
  for (uint32_t c = 0; c < channels; ++c) order.source.push_back(c);
  order.mask = default_channel_mask(channels);
  if (channel_map == nullptr || channels < 2 || channels > 32) return order;
  uint32_t mask = 0;
  for (uint32_t c = 0; c < channels; ++c) {
    const uint32_t speaker = speaker_of_code(channel_map[c]);
    // Returning before the sort keeps the identity order together with the default mask.
    if (speaker == 0 || (mask & speaker)) return order;
    mask |= speaker;
  }
  // Each speaker's channel by ascending speaker bit.
  std::stable_sort(order.source.begin(), order.source.end(), [&](uint32_t a, uint32_t b) {
    return speaker_of_code(channel_map[a]) < speaker_of_code(channel_map[b]);
  });
  order.mask = mask;
  return order;
}

}  // namespace zhost
