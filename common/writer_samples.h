// The float samples that the player hands a writer asking for bits_per_sample 16, as an encoder
// library may safely take them.
#ifndef ZINTARO_COMMON_WRITER_SAMPLES_H
#define ZINTARO_COMMON_WRITER_SAMPLES_H

#include <algorithm>
#include <cmath>

namespace zintaro {

// Full scale of those floats.
constexpr float WRITER_FULL_SCALE = 32768.0f;

// NaN, infinities and values far beyond full scale overflow an encoder's quantiser or trip its
// assertions: NaN becomes silence, everything else is held within full scale.
inline float writer_sample_within_full_scale(float sample) {
  return std::isnan(sample) ? 0.0f : std::clamp(sample, -WRITER_FULL_SCALE, WRITER_FULL_SCALE);
}

}  // namespace zintaro

#endif
