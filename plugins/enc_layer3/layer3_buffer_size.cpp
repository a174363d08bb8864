#include "layer3_buffer_size.h"

#include <algorithm>

#include "layer3_state.h"

namespace zintaro::layer3 {

namespace {

// The library's bound on one call's output: 5 bytes for every 4 samples at the encoding rate,
// plus what its bit reservoir and frame buffer may still hold.
constexpr uint64_t worst_output_bytes(uint64_t encoded_samples) { return (5 * encoded_samples + 3) / 4 + 7200; }

}  // namespace

uint32_t layer3_mp3_buffer_bytes(uint32_t in_rate, uint32_t out_rate, uint32_t frame_samples) {
  if (in_rate == 0 || out_rate <= in_rate) return LAYER3_MP3_BUFFER_BYTES;
  // Whole blocks keep the resampler's course the one the lame tool's calls give it (it drifts
  // when fed a sample or two per call); the buffer grows with the ratio instead. The resampler
  // may give one sample more than the ratio, and samples left from the last call can complete
  // one frame more.
  const uint64_t resampled = (uint64_t{LAYER3_BLOCK_SAMPLES} * out_rate + in_rate - 1) / in_rate + 1;
  return static_cast<uint32_t>(
      std::max<uint64_t>(LAYER3_MP3_BUFFER_BYTES, worst_output_bytes(resampled + frame_samples)));
}

}  // namespace zintaro::layer3
