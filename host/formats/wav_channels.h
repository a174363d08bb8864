// Channel order and channel masks of WAV files. Decoded PCM travels every road in the WAV order
// (L R C LFE BL BR SL SR ...: the speakers by ascending bit of the channel mask); a module whose
// channel_map puts its channels elsewhere has them moved into that order.
#ifndef ZHOST_WAV_CHANNELS_H
#define ZHOST_WAV_CHANNELS_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zhost {

// The speaker bits of a WAV channel mask.
inline constexpr uint32_t speaker_front_left = 0x1;
inline constexpr uint32_t speaker_front_right = 0x2;
inline constexpr uint32_t speaker_front_centre = 0x4;
inline constexpr uint32_t speaker_lfe = 0x8;
inline constexpr uint32_t speaker_back_left = 0x10;
inline constexpr uint32_t speaker_back_right = 0x20;
inline constexpr uint32_t speaker_back_centre = 0x100;
inline constexpr uint32_t speaker_side_left = 0x200;
inline constexpr uint32_t speaker_side_right = 0x400;

// The mask a WAV reader assumes for a count of channels that come without one: 3.0, 4.0,
// 5.0, 5.1, 6.1 and 7.1 with side speakers; 0 (no speakers named) beyond 8.
uint32_t default_channel_mask(uint32_t channels);

// The speaker bit of each channel of a mask, in channel order (the mask's bits ascending).
std::vector<uint32_t> speakers_of_mask(uint32_t mask, uint32_t channels);

// Where each channel of a module's PCM goes in the WAV order, from its channel_map (one speaker
// code per channel). A missing map, or one with an unknown or repeated code, leaves the order
// as it is.
struct wav_channel_order {
  std::vector<uint32_t> source;  // for each WAV channel, the module's channel that feeds it
  uint32_t mask = 0;             // the WAV channel mask of the result
  bool moves() const;
  // Reorders whole frames of interleaved floats in place.
  void apply(float* samples, std::size_t frames) const;
};
wav_channel_order wav_order_of_map(const uint8_t* channel_map, uint32_t channels);

}  // namespace zhost

#endif
