#include "stereo.h"

#include "encode.h"
#include "rice.h"

namespace zintaro::lossless {

namespace {

uint64_t magnitude(int32_t v) { return v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v); }

// Single-partition Rice cost of a channel whose folded residuals sum to about 2 s.
uint64_t single_partition_cost(uint64_t s, int32_t n) {
  const uint64_t doubled = 2u * s;
  const uint32_t k = rice_best_parameter(static_cast<uint32_t>(doubled), n);
  const uint64_t count = static_cast<uint64_t>(n);
  return ((doubled - count / 2u) >> k) + (k + 1u) * count;
}

}  // namespace

int32_t estimate_stereo_mode(const int32_t* left, const int32_t* right, int32_t n) {
  uint64_t sum_left = 0, sum_right = 0, sum_mid = 0, sum_side = 0;
  for (int32_t i = 2; i < n; ++i) {
    const int32_t l = static_cast<int32_t>(static_cast<uint32_t>(left[i]) - 2u * static_cast<uint32_t>(left[i - 1]) +
                                           static_cast<uint32_t>(left[i - 2]));
    const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(right[i]) -
                                           2u * static_cast<uint32_t>(right[i - 1]) +
                                           static_cast<uint32_t>(right[i - 2]));
    sum_left += magnitude(l);
    sum_right += magnitude(r);
    sum_mid += magnitude(static_cast<int32_t>(static_cast<uint32_t>(l) + static_cast<uint32_t>(r)) >> 1);
    sum_side += magnitude(static_cast<int32_t>(static_cast<uint32_t>(l) - static_cast<uint32_t>(r)));
  }
  const uint64_t cost_left = single_partition_cost(sum_left, n);
  const uint64_t cost_right = single_partition_cost(sum_right, n);
  const uint64_t cost_mid = single_partition_cost(sum_mid, n);
  const uint64_t cost_side = single_partition_cost(sum_side, n);

  const uint64_t costs[4] = {cost_left + cost_right, cost_left + cost_side, cost_right + cost_side,
                             cost_mid + cost_side};
  const int32_t modes[4] = {ASSIGNMENT_INDEPENDENT_STEREO, ASSIGNMENT_LEFT_SIDE, ASSIGNMENT_RIGHT_SIDE,
                            ASSIGNMENT_MID_SIDE};
  int32_t best = 0;
  for (int32_t c = 1; c < 4; ++c) {
    if (costs[c] < costs[best]) best = c;
  }
  return modes[best];
}

void apply_stereo_mode(encoder_context& context) {
  frame_record& frame = context.frame;
  if (context.channels != 2) {
    frame.channel_assignment = 0;
    return;
  }
  if (frame.block_size <= STEREO_MIN_BLOCK || context.stereo_method == 0) {
    frame.channel_assignment = ASSIGNMENT_INDEPENDENT_STEREO;
    return;
  }
  int32_t* left = frame.subframes[0].samples;
  int32_t* right = frame.subframes[1].samples;
  const int32_t n = frame.block_size;
  frame.channel_assignment = estimate_stereo_mode(left, right, n);
  switch (frame.channel_assignment) {
    case ASSIGNMENT_LEFT_SIDE:
      for (int32_t i = 0; i < n; ++i) right[i] = left[i] - right[i];
      frame.subframes[1].sample_bits += 1;
      break;
    case ASSIGNMENT_RIGHT_SIDE:
      for (int32_t i = 0; i < n; ++i) left[i] = left[i] - right[i];
      frame.subframes[0].sample_bits += 1;
      break;
    case ASSIGNMENT_MID_SIDE:
      for (int32_t i = 0; i < n; ++i) {
        const int32_t l = left[i];
        const int32_t r = right[i];
        left[i] = (l + r) >> 1;
        right[i] = l - r;
      }
      frame.subframes[1].sample_bits += 1;
      break;
    default:
      break;
  }
}

}  // namespace zintaro::lossless
