// Linear prediction: the window, autocorrelation, Levinson-Durbin recursion, order estimate,
// coefficient quantisation and the LPC residual. All floating point is IEEE double, and the
// conversion to integer coefficients rounds to nearest, halves to even, so every architecture
// picks the same predictor.
#ifndef ZINTARO_ENC_LOSSLESS_LPC_H
#define ZINTARO_ENC_LOSSLESS_LPC_H

#include <cstdint>

namespace zintaro::lossless {

inline constexpr int32_t LPC_MAX_ORDER = 32;

using lpc_coefficient_table = int32_t[LPC_MAX_ORDER][LPC_MAX_ORDER];  // row o - 1 for order o
using lpc_predictor_table = double[LPC_MAX_ORDER][LPC_MAX_ORDER];

// The candidate orders that an order method evaluates, in evaluation order; returns the count.
int32_t lpc_candidate_orders(int32_t order_method, int32_t max_order, int32_t estimated_order, int32_t* orders);

// Quantises the candidates of the method and returns the maximum order (the estimated order for
// methods 1 and 5); -1 when the work buffer could not be had.
int32_t lpc_analyse(const int32_t* samples, int32_t n, int32_t max_order, int32_t precision, int32_t order_method,
                    lpc_coefficient_table& coefficients, int32_t* shifts);
void lpc_window(const int32_t* samples, int32_t n, double* windowed);
// False when the windowed block could not be allocated.
bool lpc_autocorrelation(const int32_t* samples, int32_t n, int32_t lag_count, double* autocorrelation);
void lpc_levinson(const double* autocorrelation, int32_t max_order, lpc_predictor_table& predictors,
                  double* reflection);
int32_t lpc_order_estimate(const double* reflection, int32_t max_order);
void quantize_lpc_coefs(double* row, int32_t order, int32_t precision, int32_t* coefficients, int32_t* shift);
// 0, or 1 when a residual leaves the signed 32-bit range.
int32_t lpc_residual(int32_t* residual, const int32_t* samples, int32_t n, int32_t order, const int32_t* coefficients,
                     int32_t shift);
// The largest sample magnitude of a block, and lpc_residual with it already known: the candidate
// orders of one block share it.
int64_t lpc_largest_magnitude(const int32_t* samples, int32_t n);
int32_t lpc_residual_in_range(int32_t* residual, const int32_t* samples, int32_t n, int32_t order,
                              const int32_t* coefficients, int32_t shift, int64_t largest);

}  // namespace zintaro::lossless

#endif
