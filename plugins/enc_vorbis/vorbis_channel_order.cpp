#include "vorbis_channel_order.h"

#include <cstdint>

namespace zintaro::vorbis {

namespace {

constexpr uint32_t MOST_ORDERED_CHANNELS = 8;

// Indexed by the channel count. WAV order per count: 3 L R C; 4 L R BL BR; 5 L R C BL BR;
// 6 L R C LFE BL BR; 7 L R C LFE BC SL SR; 8 L R C LFE BL BR SL SR. Vorbis order: 3 L C R;
// 4 L R RL RR; 5 L C R RL RR; 6 L C R RL RR LFE; 7 L C R SL SR RC LFE; 8 L C R SL SR RL RR LFE.
constexpr uint8_t sources[MOST_ORDERED_CHANNELS + 1][MOST_ORDERED_CHANNELS] = {
    {}, {0}, {0, 1},
    {0, 2, 1},
    {0, 1, 2, 3},
    {0, 2, 1, 3, 4},
    {0, 2, 1, 4, 5, 3},
    {0, 2, 1, 5, 6, 4, 3},
    {0, 2, 1, 6, 7, 4, 5, 3},
};

}  // namespace

uint32_t vorbis_channel_source(uint32_t channels, uint32_t vorbis_channel) {
  if (channels > MOST_ORDERED_CHANNELS || vorbis_channel >= channels) return vorbis_channel;
  return sources[channels][vorbis_channel];
}

}  // namespace zintaro::vorbis
