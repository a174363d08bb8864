// Stereo decorrelation: an estimate of the four channel assignments from second-order residuals
// and the rewriting of the two channels into the chosen one.
#ifndef ZINTARO_ENC_LOSSLESS_STEREO_H
#define ZINTARO_ENC_LOSSLESS_STEREO_H

#include <cstdint>

namespace zintaro::lossless {

struct encoder_context;

enum channel_assignment_code : int32_t {
  ASSIGNMENT_INDEPENDENT_STEREO = 1,
  ASSIGNMENT_LEFT_SIDE = 8,
  ASSIGNMENT_RIGHT_SIDE = 9,
  ASSIGNMENT_MID_SIDE = 10,
};

// Frames of at most this many samples are always coded independently.
inline constexpr int32_t STEREO_MIN_BLOCK = 32;

int32_t estimate_stereo_mode(const int32_t* left, const int32_t* right, int32_t n);
void apply_stereo_mode(encoder_context& context);

}  // namespace zintaro::lossless

#endif
