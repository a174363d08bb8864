/*
 * Picks the cheapest of four ways to code a stereo block and rewrites the two sample buffers to
 * match. estimate_stereo_mode sums the magnitudes of second-order residuals for left, right, mid
 * and side, prices each sum through rice_best_parameter and returns an assignment code.
 * apply_stereo_mode stores that code in the frame and then overwrites the samples in place,
 * raising sample_bits for the difference channel. choose_subframe reads both samples and
 * sample_bits, so the rewrite has to come first, and once only for each block.
 */
#include "stereo.h"

#include "encode.h"
#include "rice.h"

namespace zintaro::lossless {

namespace {

// Widens before negating, because -INT32_MIN does not fit in 32 bits; here it gives 2147483648.
uint64_t magnitude(int32_t v) { return v < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(v)) : static_cast<uint64_t>(v); }

bool fits_16_bits(const int32_t* samples, int32_t n) {
  int32_t low = 0, high = 0;
  for (int32_t i = 0; i < n; ++i) {
    low = samples[i] < low ? samples[i] : low;
    high = samples[i] > high ? samples[i] : high;
  }
  return low >= -32768 && high <= 32767;
}

// Single-partition Rice cost of a channel whose folded residuals sum to about 2 s.
uint64_t single_partition_cost(uint64_t s, int32_t n) {
  const uint64_t doubled = 2u * s;
  const uint32_t k = rice_best_parameter(static_cast<uint32_t>(doubled), n);
  const uint64_t count = static_cast<uint64_t>(n);
  // With n = 4096 and s = 40960, the doubled sum less 2048 is 79872, k comes out as 4 and the cost
  // is 4992 + 5 * 4096 = 25472. For a silent channel the subtraction wraps, but k is then 0 and
  // adding count wraps it back, to 2048.
  return ((doubled - count / 2u) >> k) + (k + 1u) * count;
}

}  // namespace

int32_t estimate_stereo_mode(const int32_t* left, const int32_t* right, int32_t n) {
  uint64_t sum_left = 0, sum_right = 0, sum_mid = 0, sum_side = 0;
  // With 16-bit input a second-order residual stays below 2^17 and the side below 2^18, so runs
  // of this many magnitudes sum in 32 bits before they join the 64-bit totals; wider input
  // takes runs of one.
  int32_t run = 1;
  // 8192 side magnitudes below 2^18 total less than 2^31, so the 32-bit sums cannot wrap.
  if (n > 0 && fits_16_bits(left, n) && fits_16_bits(right, n)) run = 8192;
  // The first two samples have no second-order residual and stay out of the sums.
  for (int32_t start = 2; start < n; start += run) {
    const int32_t stop = n - start > run ? start + run : n;
    uint64_t part_left = 0, part_right = 0, part_mid = 0, part_side = 0;
    if (run > 1) {
      uint32_t l32 = 0, r32 = 0, m32 = 0, s32 = 0;
      for (int32_t i = start; i < stop; ++i) {
        const int32_t l = left[i] - 2 * left[i - 1] + left[i - 2];
        const int32_t r = right[i] - 2 * right[i - 1] + right[i - 2];
        l32 += static_cast<uint32_t>(l < 0 ? -l : l);
        r32 += static_cast<uint32_t>(r < 0 ? -r : r);
        const int32_t m = (l + r) >> 1;
        m32 += static_cast<uint32_t>(m < 0 ? -m : m);
        const int32_t d = l - r;
        s32 += static_cast<uint32_t>(d < 0 ? -d : d);
      }
      part_left = l32, part_right = r32, part_mid = m32, part_side = s32;
    } else {
      for (int32_t i = start; i < stop; ++i) {
        // Wide samples can overflow a signed int32_t here, which is undefined, so the arithmetic
        // wraps in unsigned and is cast back.
        const int32_t l = static_cast<int32_t>(static_cast<uint32_t>(left[i]) -
                                               2u * static_cast<uint32_t>(left[i - 1]) +
                                               static_cast<uint32_t>(left[i - 2]));
        const int32_t r = static_cast<int32_t>(static_cast<uint32_t>(right[i]) -
                                               2u * static_cast<uint32_t>(right[i - 1]) +
                                               static_cast<uint32_t>(right[i - 2]));
        part_left += magnitude(l);
        part_right += magnitude(r);
        part_mid += magnitude(static_cast<int32_t>(static_cast<uint32_t>(l) + static_cast<uint32_t>(r)) >> 1);
        part_side += magnitude(static_cast<int32_t>(static_cast<uint32_t>(l) - static_cast<uint32_t>(r)));
      }
    }
    sum_left += part_left;
    sum_right += part_right;
    sum_mid += part_mid;
    sum_side += part_side;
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
    // The strict comparison lets the earlier entry win a tie, so two silent channels stay
    // independent.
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
      // A difference needs one more bit than its inputs: 32767 - (-32768) = 65535 takes 17 signed
      // bits.
      frame.subframes[1].sample_bits += 1;
      break;
    case ASSIGNMENT_RIGHT_SIDE:
      // The difference replaces the left channel here and the right one stays as it is, so the
      // extra bit goes to subframe 0.
      for (int32_t i = 0; i < n; ++i) left[i] = left[i] - right[i];
      frame.subframes[0].sample_bits += 1;
      break;
    case ASSIGNMENT_MID_SIDE:
      for (int32_t i = 0; i < n; ++i) {
        const int32_t l = left[i];
        const int32_t r = right[i];
        // The shift drops the low bit of the sum, but the side has the same parity and so keeps
        // it: 5 and 2 give mid 3 and side 3, from which the sum is 2 * 3 + 1 = 7.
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
