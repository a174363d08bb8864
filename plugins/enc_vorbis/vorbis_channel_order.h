// The player's PCM comes in the WAV order (5.1: L R C LFE SL SR); a Vorbis stream of three to
// eight channels carries them in the order the Vorbis I mapping fixes (5.1: L C R SL SR LFE),
// which is the order decoders put on the speakers.
#ifndef ZINTARO_ENC_VORBIS_CHANNEL_ORDER_H
#define ZINTARO_ENC_VORBIS_CHANNEL_ORDER_H

#include <cstdint>

namespace zintaro::vorbis {

// The position in the player's interleaved frame of channel `vorbis_channel` of a stream of
// `channels`. One, two and more than eight channels keep their order.
uint32_t vorbis_channel_source(uint32_t channels, uint32_t vorbis_channel);

}  // namespace zintaro::vorbis

#endif
