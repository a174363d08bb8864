/*
 * Widens packed PCM into the 32-bit words that the library packs, and builds the speaker mask for
 * a channel count. convert_samples picks the converter for the width at run time; the caller
 * provides room for count words in out.
 */
#include "hybrid_samples.h"

#include <cstring>

namespace zintaro::hybrid {

namespace {

template <int Width>
void convert(const uint8_t* in, uint32_t count, int32_t* out) {
  for (uint32_t i = 0; i < count; ++i, in += Width) {
    if constexpr (Width == 1) {
      // Moves the midpoint to zero: 0x80 gives 0, 0 gives -128 and 255 gives 127.
      out[i] = static_cast<int32_t>(in[0]) - 128;
    } else if constexpr (Width == 2) {
      // The 16-bit cast restores the sign: bytes FF FF give -1, not 65535.
      out[i] = static_cast<int16_t>(static_cast<uint16_t>(in[0] | in[1] << 8));
    } else if constexpr (Width == 3) {
      // The top byte goes to the top of the word, so the shift back carries its sign.
      const uint32_t word = static_cast<uint32_t>(in[0]) << 8 | static_cast<uint32_t>(in[1]) << 16 |
                            static_cast<uint32_t>(in[2]) << 24;
      // Bytes 00 00 80 form 0x80000000, which shifts down to -8388608.
      out[i] = static_cast<int32_t>(word) >> 8;
    } else {
      uint32_t word;
      // Copied bytewise because the input pointer need not be aligned for a 32-bit read.
      std::memcpy(&word, in, sizeof word);  // little-endian, as the player's PCM
      out[i] = static_cast<int32_t>(word);
    }
  }
}

}  // namespace

bool convert_samples(const uint8_t* data, uint32_t count, int width, int32_t* out) {
  switch (width) {
    case 1: convert<1>(data, count, out); return true;
    case 2: convert<2>(data, count, out); return true;
    case 3: convert<3>(data, count, out); return true;
    case 4: convert<4>(data, count, out); return true;
    default: return false;
  }
}

uint32_t channel_mask_for(uint32_t channels) {
  // The general formula would give 0x1, front left, for mono.
  if (channels == 1) return 0x4;
  if (channels == 2) return 0x3;
  // Six channels give 0x3F. Shifting a 32-bit value by 32 or more is undefined, hence the separate
  // case.
  return channels >= 32 ? 0xFFFFFFFFu : (1u << channels) - 1;
}

}  // namespace zintaro::hybrid
