// How much output one library call may give back. The library resamples what it is given to
// the rate it encodes at (inputs below 8 kHz go up to 8 kHz, a 100 Hz input to 80 times its
// samples), and its output for one call is bounded only in samples at that rate: 1.25 bytes
// per sample plus 7200 bytes.
#ifndef ZINTARO_ENC_LAYER3_BUFFER_SIZE_H
#define ZINTARO_ENC_LAYER3_BUFFER_SIZE_H

#include <cstdint>

namespace zintaro::layer3 {

// Output bytes that one call with a block of 576 sample frames, or the flush, can give, for an
// encoder that takes `in_rate` and encodes at `out_rate` in frames of `frame_samples`: 8352
// unless the input is resampled up.
uint32_t layer3_mp3_buffer_bytes(uint32_t in_rate, uint32_t out_rate, uint32_t frame_samples);

}  // namespace zintaro::layer3

#endif
