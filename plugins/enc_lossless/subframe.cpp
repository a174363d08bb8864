/*
 * Decides how one channel of a block is coded and fills its subframe record with the type, the
 * parameters and the residual. choose_subframe tries the cheap forms first, constant and then
 * verbatim for tiny blocks, before it goes on to the fixed predictor or to LPC. For LPC it takes
 * quantised coefficients from lpc_analyse, compares candidate orders by their Rice estimate and
 * runs the winner once more. The candidates share the record's residual and rice fields as scratch
 * space, so these are valid only after that last run.
 */
#include "subframe.h"

#include <cstring>

#include "encode.h"
#include "lpc.h"
#include "rice.h"

namespace zintaro::lossless {

namespace {

constexpr int32_t FIXED_ORDER = 2;
// Stands in for the estimate of an order whose residual overflows; as the largest uint32_t it
// never beats another candidate.
constexpr uint32_t OVERFLOW_ESTIMATE = 4294967295u;

bool all_equal(const int32_t* samples, int32_t n) {
  for (int32_t i = 1; i < n; ++i) {
    if (samples[i] != samples[0]) return false;
  }
  return true;
}

}  // namespace

void sample_copy(int32_t* destination, const int32_t* source, int32_t n) {
  std::memcpy(destination, source, sizeof(int32_t) * static_cast<size_t>(n));
}

// Order must be 1 to 4. The first samples are copied as warm-up and the rest become prediction
// errors: for 10, 12, 15 at order 2 the prediction is 2 * 12 - 10 = 14 and the residual 1. On
// overflow it stops at once, with the residual filled only up to that sample.
int32_t fixed_residual(int32_t* residual, const int32_t* samples, int32_t n, int32_t order) {
  for (int32_t i = 0; i < order && i < n; ++i) residual[i] = samples[i];
  for (int32_t i = order; i < n; ++i) {
    // The prediction wraps in 32 bits; the residual is formed in 64 bits and range-checked.
    const uint32_t s1 = static_cast<uint32_t>(samples[i - 1]);
    const uint32_t s2 = order >= 2 ? static_cast<uint32_t>(samples[i - 2]) : 0u;
    const uint32_t s3 = order >= 3 ? static_cast<uint32_t>(samples[i - 3]) : 0u;
    const uint32_t s4 = order >= 4 ? static_cast<uint32_t>(samples[i - 4]) : 0u;
    uint32_t prediction = 0;
    switch (order) {
      case 1: prediction = s1; break;
      case 2: prediction = 2u * s1 - s2; break;
      case 3: prediction = 3u * s1 - 3u * s2 + s3; break;
      case 4: prediction = 4u * s1 - 6u * s2 + 4u * s3 - s4; break;
      default: break;
    }
    const int64_t value = static_cast<int64_t>(samples[i]) - static_cast<int32_t>(prediction);
    if (value < INT32_MIN || value > INT32_MAX) return 1;
    residual[i] = static_cast<int32_t>(value);
  }
  return 0;
}

// Order, shift, coefs and rice keep whatever an earlier attempt left in them; only the type fields
// and the residual are replaced.
void subframe_to_verbatim(encoder_context& context, int32_t channel) {
  subframe_record& sub = context.frame.subframes[channel];
  sub.type = SUBFRAME_VERBATIM;
  sub.type_code = 1;
  sample_copy(sub.residual, sub.samples, context.frame.block_size);
}

int32_t choose_subframe(encoder_context& context, int32_t channel) {
  subframe_record& sub = context.frame.subframes[channel];
  const int32_t n = context.frame.block_size;
  const int32_t bits = sub.sample_bits;

  if (all_equal(sub.samples, n)) {
    sub.type = SUBFRAME_CONSTANT;
    sub.type_code = 0;
    sub.residual[0] = sub.samples[0];
    return bits;
  }
  if (n < 5) {
    subframe_to_verbatim(context, channel);
    return bits * n;
  }
  const int32_t max_order = context.max_lpc_order;
  // A predictor needs more samples than its order, so blocks no longer than max_order take the
  // fixed one.
  if (max_order == 0 || n <= max_order) {
    sub.type = SUBFRAME_FIXED;
    sub.type_code = 8 + FIXED_ORDER;
    sub.order = FIXED_ORDER;
    if (fixed_residual(sub.residual, sub.samples, n, FIXED_ORDER) != 0) return -1;
    return static_cast<int32_t>(rice_bits_fixed(sub.rice, 0, MAX_PARTITION_ORDER, sub.residual, n, FIXED_ORDER, bits));
  }

  const int32_t precision = context.lpc_precision;
  lpc_coefficient_table table;
  int32_t shifts[LPC_MAX_ORDER];
  const int32_t analysed =
      lpc_analyse(sub.samples, n, max_order, precision, context.order_method, table, shifts);
  if (analysed < 0) return -1;

  const int64_t largest = lpc_largest_magnitude(sub.samples, n);
  auto evaluate = [&](int32_t order) -> uint32_t {
    if (lpc_residual_in_range(sub.residual, sub.samples, n, order, table[order - 1], shifts[order - 1], largest) != 0) {
      return OVERFLOW_ESTIMATE;
    }
    return rice_bits_lpc(sub.rice, 0, MAX_PARTITION_ORDER, sub.residual, n, order, bits, precision);
  };

  // Methods 0 and 1 evaluate no candidates: they use the order that lpc_analyse returned, the
  // maximum for 0 and the estimate for 1.
  int32_t picked = analysed;
  const int32_t method = context.order_method;
  if (method >= 2) {
    int32_t candidates[LPC_MAX_ORDER];
    const int32_t count = lpc_candidate_orders(method, max_order, analysed, candidates);
    uint32_t best = evaluate(candidates[0]);
    picked = candidates[0];
    for (int32_t c = 1; c < count; ++c) {
      const uint32_t estimate = evaluate(candidates[c]);
      // On equal estimates the order evaluated first stays.
      if (estimate < best) {
        best = estimate;
        picked = candidates[c];
      }
    }
    if (method == 2 && best == OVERFLOW_ESTIMATE) return -1;
  }

  sub.order = picked;
  sub.type = SUBFRAME_LPC;
  // The type code carries the order: order 8 gives 39.
  sub.type_code = 32 + picked - 1;
  sub.shift = shifts[picked - 1];
  std::memcpy(sub.coefs, table[picked - 1], sizeof(int32_t) * static_cast<size_t>(picked));
  // The residual and rice fields still hold the last candidate evaluated, which need not be the
  // picked one, so both are computed again. This also catches an overflow for the methods that
  // were not checked above.
  if (lpc_residual_in_range(sub.residual, sub.samples, n, picked, sub.coefs, sub.shift, largest) != 0) return -1;
  return static_cast<int32_t>(rice_bits_lpc(sub.rice, 0, MAX_PARTITION_ORDER, sub.residual, n, picked, bits, precision));
}

}  // namespace zintaro::lossless
