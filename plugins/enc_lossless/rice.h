// Partitioned Rice coding of a subframe's residual: choosing the partition order and the
// parameters from a size estimate, and writing the residual section.
#ifndef ZINTARO_ENC_LOSSLESS_RICE_H
#define ZINTARO_ENC_LOSSLESS_RICE_H

#include <cstdint>

namespace zintaro::lossless {

inline constexpr int32_t MAX_PARTITION_ORDER = 8;
inline constexpr int32_t MAX_RICE_PARAMETER = 14;  // the escape code 15 is never used

struct rice_choice {
  int32_t porder;
  int32_t rice_params[256];
};

struct bit_writer;
struct encoder_context;

using partition_sums = uint32_t[MAX_PARTITION_ORDER + 1][256];

uint32_t rice_best_parameter(uint32_t sum, int32_t count);
void rice_partition_sums(int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n, int32_t predictor_order,
                         partition_sums& sums);
uint32_t rice_partition_cost(rice_choice& choice, int32_t order, const uint32_t* sums, int32_t n,
                             int32_t predictor_order);
uint32_t calc_rice_params(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                          int32_t predictor_order);
int32_t rice_partition_limit(int32_t limit, int32_t n, int32_t predictor_order);
uint32_t rice_bits_fixed(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                         int32_t order, int32_t sample_bits);
uint32_t rice_bits_lpc(rice_choice& choice, int32_t pmin, int32_t pmax, const int32_t* residual, int32_t n,
                       int32_t order, int32_t sample_bits, int32_t precision);

// The residual section: coding method, partition order, then per partition its parameter and
// its Rice-coded residuals (partition 0 starts after the warm-up samples).
void write_residual(bit_writer& bw, const rice_choice& choice, const int32_t* residual, int32_t n,
                    int32_t predictor_order);
void output_residual(encoder_context& context, int32_t channel);

}  // namespace zintaro::lossless

#endif
