// In-place conversions of the integer path: integer samples of 1 to 4 bytes (one byte unsigned
// around 0x80, wider ones signed little-endian) to 32-bit floats and back. The buffer holds
// room for `count` floats; each converter writes packed values of its output width.
#ifndef ZINTARO_FX_TONE_PCM_CONVERT_H
#define ZINTARO_FX_TONE_PCM_CONVERT_H

#include <cstdint>

namespace zintaro::tone {

// value x 2^(scale_bits - 8 bytes), from the last sample to the first.
void pcm_int_to_float(void* buffer, uint32_t count, uint32_t bytes, uint32_t scale_bits);
// float x 2^(8 bytes - scale_bits), clipped to the width's range (a NaN becomes 0), rounded to
// nearest with ties to even (toward zero with `truncate`) whatever the floating-point
// environment's rounding mode, from the first sample to the last.
void pcm_float_to_int(void* buffer, uint32_t count, uint32_t scale_bits, uint32_t bytes, bool truncate);

}  // namespace zintaro::tone

#endif
