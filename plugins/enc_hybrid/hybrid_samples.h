// The delivered PCM as the library takes it: one signed 32-bit word per sample.
#ifndef ZINTARO_ENC_HYBRID_SAMPLES_H
#define ZINTARO_ENC_HYBRID_SAMPLES_H

#include <cstdint>

namespace zintaro::hybrid {

// `count` samples of `width` bytes each: 1 byte unsigned around 0x80, 2 to 4 bytes signed
// little-endian (a float's 4 bytes pass as they are). False, and nothing written, for any other
// width.
bool convert_samples(const uint8_t* data, uint32_t count, int width, int32_t* out);

// The speaker mask the file states: front centre for mono, front left and right for stereo,
// and the first `channels` positions for more (all 32 when there are 32 or more channels).
uint32_t channel_mask_for(uint32_t channels);

}  // namespace zintaro::hybrid

#endif
