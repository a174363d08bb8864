#include "rice.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "bitio.h"
#include "encode.h"

namespace zintaro::lossless {

namespace {

// floor(log2 v), and -1 for 0.
int32_t floor_log2(uint32_t v) { return static_cast<int32_t>(std::bit_width(v)) - 1; }

// The walk over k: the cost falls and then rises with k (each step adds c and saves about half
// of what the previous one saved), so it stops at the first minimum: the smallest k of least
// cost, as a search over every k gives. Only the cost at k = 0 can wrap, and then it is the least.
uint32_t best_parameter_by_walk(uint32_t sum, uint32_t c) {
  const uint32_t base = sum - c / 2u;  // wraps for tiny sums, which then picks 0
  uint32_t best_k = 0;
  uint32_t best_cost = base + c;
  for (uint32_t k = 1; k <= MAX_RICE_PARAMETER; ++k) {
    const uint32_t cost = (base >> k) + (k + 1u) * c;
    if (cost >= best_cost) break;
    best_cost = cost;
    best_k = k;
  }
  return best_k;
}

}  // namespace

uint32_t rice_best_parameter(uint32_t sum, int32_t count) {
  const uint32_t c = static_cast<uint32_t>(count);
  const uint32_t half = c / 2u;
  // When no cost can wrap (up to 65535 values and no wrap at k = 0), the step from k to k + 1
  // stops paying once ceil((base >> k) / 2) <= c, that is (base >> k) <= 2c: the walk ends at the
  // first such k, which the bit lengths give directly.
  if (c > 65535u || sum < half || sum - half > UINT32_MAX - c) return best_parameter_by_walk(sum, c);
  const uint32_t base = sum - half;
  const uint32_t limit = 2u * c;
  if (base <= limit) return 0;
  uint32_t k = static_cast<uint32_t>(std::bit_width(base) - std::bit_width(limit));
  if (k >= MAX_RICE_PARAMETER) return MAX_RICE_PARAMETER;
  if ((base >> k) > limit) ++k;
  return k;
}

void rice_partition_sums(int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n, int32_t predictor_order,
                         partition_sums& sums) {
  const int32_t partitions = 1 << pmax;
  const int32_t span = n >> pmax;
  int32_t position = predictor_order;
  for (int32_t i = 0; i < partitions; ++i) {
    const int32_t stop = (i + 1) * span;
    uint32_t sum = 0;
    for (; position < stop; ++position) sum += rice_fold(residual[position]);
    sums[pmax][i] = sum;
  }
  for (int32_t q = pmax - 1; q >= pmin; --q) {
    for (int32_t i = 0; i < (1 << q); ++i) sums[q][i] = sums[q + 1][2 * i] + sums[q + 1][2 * i + 1];
  }
}

uint32_t rice_partition_cost(rice_choice& choice, int32_t order, const uint32_t* sums, int32_t n,
                             int32_t predictor_order) {
  const int32_t partitions = 1 << order;
  const int32_t span = n >> order;
  uint32_t total = 0;
  for (int32_t i = 0; i < partitions; ++i) {
    const int32_t count = i == 0 ? span - predictor_order : span;
    const uint32_t c = static_cast<uint32_t>(count);
    const uint32_t k = rice_best_parameter(sums[i], count);
    choice.rice_params[i] = static_cast<int32_t>(k);
    total += ((sums[i] - c / 2u) >> k) + (k + 1u) * c;
  }
  total += 4u * static_cast<uint32_t>(partitions);
  choice.porder = order;
  return total;
}

uint32_t calc_rice_params(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                          int32_t predictor_order) {
  // The sums are folded straight from the residual: one pass at the highest order, the lower
  // orders by pairwise addition.
  partition_sums sums;
  rice_partition_sums(pmin, pmax, residual, n, predictor_order, sums);
  rice_choice scratch;
  uint32_t best = 0;
  for (int32_t q = pmin; q <= pmax; ++q) {
    const uint32_t cost = rice_partition_cost(scratch, q, sums[q], n, predictor_order);
    if (q == pmin || cost <= best) {
      best = cost;
      choice.porder = scratch.porder;
      std::memcpy(choice.rice_params, scratch.rice_params, sizeof(int32_t) * (size_t{1} << q));
    }
  }
  return best;
}

int32_t rice_partition_limit(int32_t limit, int32_t n, int32_t predictor_order) {
  int32_t result = limit;
  const uint32_t un = static_cast<uint32_t>(n);
  const int32_t trailing = floor_log2(un ^ (un - 1u));
  if (trailing < result) result = trailing;
  if (predictor_order > 0) {
    const uint32_t per = un / static_cast<uint32_t>(predictor_order);
    const int32_t fit = per == 0 ? 0 : floor_log2(per);
    if (fit < result) result = fit;
  }
  return result;
}

uint32_t rice_bits_fixed(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                         int32_t order, int32_t sample_bits) {
  const int32_t low = rice_partition_limit(pmin, n, order);
  const int32_t high = rice_partition_limit(pmax, n, order);
  const uint32_t bits = calc_rice_params(choice, low, high, residual, n, order);
  return bits + static_cast<uint32_t>(order * sample_bits) + 6u;
}

uint32_t rice_bits_lpc(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                       int32_t order, int32_t sample_bits, int32_t precision) {
  // Beyond the fixed subframe's bits: the quantised coefficients, their precision (4 bits) and
  // shift (5 bits).
  return rice_bits_fixed(choice, pmin, pmax, residual, n, order, sample_bits) +
         static_cast<uint32_t>(order * precision) + 9u;
}

void write_residual(bit_writer& bw, const rice_choice& choice, const int32_t* residual, int32_t n,
                    int32_t predictor_order) {
  bit_writer local = bw;
  bitwriter_writebits(local, 2, 0);
  bitwriter_writebits(local, 4, static_cast<uint32_t>(choice.porder));
  const int32_t partitions = 1 << choice.porder;
  const int32_t span = n >> choice.porder;
  int32_t position = predictor_order;
  for (int32_t i = 0; i < partitions; ++i) {
    const int32_t k = choice.rice_params[i];
    bitwriter_writebits(local, 4, static_cast<uint32_t>(k));
    int32_t stop = (i + 1) * span;
    if (stop > n) stop = n;
    if (position < stop) {
      bitwriter_put_rice_run(local, k, residual + position, stop - position);
      position = stop;
    }
  }
  bw = local;
}

void output_residual(encoder_context& context, int32_t channel) {
  const subframe_record& sub = context.frame.subframes[channel];
  write_residual(context.bw, sub.rice, sub.residual, context.frame.block_size, sub.order);
}

}  // namespace zintaro::lossless
