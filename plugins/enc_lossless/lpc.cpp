/*
 * Finds linear predictors for a block and computes the residuals they leave. lpc_analyse runs the
 * analysis: window, autocorrelation, Levinson recursion, choice of candidate orders, and
 * quantising of those orders to integers with a shift. Residuals are a separate step that uses
 * only the integer coefficients, as a decoder would, so rounding in the floating-point part can
 * cost compression but not exactness. Tables are indexed by order - 1 throughout. Nothing is kept
 * between calls.
 */
#include "lpc.h"

#include <array>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace zintaro::lossless {

namespace {

// Method 1 tries only the estimated order; method 5 tries every order and uses the estimate just
// as the result of lpc_analyse.
bool candidates_are_estimated(int32_t order_method) { return order_method == 1 || order_method == 5; }

}  // namespace

// Fills orders and returns how many were set; the array needs room for eight entries or max_order,
// whichever is more. Methods 2 to 4 go from the largest order down: method 3 with max_order 12
// gives 12, 9, 6, 3. A small max_order gives repeats, since fractions below 1 are raised to 1.
int32_t lpc_candidate_orders(int32_t order_method, int32_t max_order, int32_t estimated_order, int32_t* orders) {
  auto at_least_one = [](int32_t order) { return order < 1 ? 1 : order; };
  switch (order_method) {
    case 1:
      orders[0] = estimated_order;
      return 1;
    case 2:
      orders[0] = max_order;
      orders[1] = at_least_one(max_order / 2);
      return 2;
    case 3:
      for (int32_t i = 4; i >= 1; --i) orders[4 - i] = at_least_one(i * max_order / 4);
      return 4;
    case 4:
      for (int32_t i = 8; i >= 1; --i) orders[8 - i] = at_least_one(i * max_order / 8);
      return 8;
    case 5:
      for (int32_t o = 1; o <= max_order; ++o) orders[o - 1] = o;
      return max_order;
    default:
      orders[0] = max_order;
      return 1;
  }
}

// Both ends get the same weight, so one pass handles a sample and its mirror image.
void lpc_window(const int32_t* samples, int32_t n, double* windowed) {
  const double c = 2.0 / (n - 1.0);
  // An odd block's middle sample gets the formula's own weight at i = n / 2.
  const int32_t pairs = (n + 1) / 2;
  for (int32_t i = 0; i < pairs; ++i) {
    const double t = c - static_cast<double>(i) - 1.0;
    const double w = 1.0 - t * t;
    windowed[i] = static_cast<double>(samples[i]) * w;
    windowed[n - 1 - i] = static_cast<double>(samples[n - 1 - i]) * w;
  }
}

namespace {

// Each lag adds its products in increasing i, as a plain loop per lag would; the lags only run
// side by side, with the lag count fixed at compile time so that the sums stay in registers.
template <int32_t LagCount>
void autocorrelate(const double* w, int32_t n, double* autocorrelation) {
  // Starting at 1.0 keeps lag 0 above zero even for silence, so lpc_levinson has a usable first
  // error to divide by.
  double sums[LagCount];
  for (int32_t lag = 0; lag < LagCount; ++lag) sums[lag] = 1.0;
  int32_t i = 0;
  // The first samples have fewer predecessors than there are lags; stopping at lag <= i keeps the
  // index from going below 0. A block shorter than LagCount ends here.
  for (; i < n && i < LagCount; ++i) {
    for (int32_t lag = 0; lag <= i; ++lag) sums[lag] += w[i] * w[i - lag];
  }
  for (; i < n; ++i) {
    const double current = w[i];
    for (int32_t lag = 0; lag < LagCount; ++lag) sums[lag] += current * w[i - lag];
  }
  for (int32_t lag = 0; lag < LagCount; ++lag) autocorrelation[lag] = sums[lag];
}

using autocorrelate_fn = void (*)(const double*, int32_t, double*);

// Entry k handles k + 1 lags, hence the lag_count - 1 in the lookup.
template <int32_t... Counts>
constexpr auto autocorrelators(std::integer_sequence<int32_t, Counts...>) {
  return std::array<autocorrelate_fn, sizeof...(Counts)>{&autocorrelate<Counts + 1>...};
}

// Lag counts 1 .. LPC_MAX_ORDER + 1.
constexpr auto autocorrelate_by_lags = autocorrelators(std::make_integer_sequence<int32_t, LPC_MAX_ORDER + 1>{});

}  // namespace

// False only when the work buffer cannot be allocated. lag_count must lie in 1 .. LPC_MAX_ORDER +
// 1, as it indexes the table unchecked.
bool lpc_autocorrelation(const int32_t* samples, int32_t n, int32_t lag_count, double* autocorrelation) {
  std::unique_ptr<double[]> windowed(new (std::nothrow) double[static_cast<size_t>(n)]);
  if (!windowed) return false;
  lpc_window(samples, n, windowed.get());
  autocorrelate_by_lags[static_cast<size_t>(lag_count - 1)](windowed.get(), n, autocorrelation);
  return true;
}

// Row i receives the predictor of order i + 1, built from the one before it; reflection gets
// magnitudes only. It reads autocorrelation[0 .. max_order], one value more than the order. For 4,
// 2, 1 the first step gives r = -0.5, error 3 and row {0.5}; the second gives r = 0, so 0.5 stays
// and the added coefficient is 0.
void lpc_levinson(const double* autocorrelation, int32_t max_order, lpc_predictor_table& predictors,
                  double* reflection) {
  double a[LPC_MAX_ORDER] = {};
  double error = autocorrelation[0];
  int32_t last_good = -1;  // row of the last predictor computed from a usable error
  for (int32_t i = 0; i < max_order; ++i) {
    // Written as a negation so that NaN is caught too. Silence gets here at i = 1: all sums are
    // 1.0, r is -1 and the error drops to 0, so the higher orders repeat row 0, padded with zeros.
    if (!(error > 0.0) || !std::isfinite(error)) {
      // Past a vanished or broken error the recursion only yields NaN: keep the last good row.
      for (; i < max_order; ++i) {
        for (int32_t j = 0; j <= i; ++j) predictors[i][j] = last_good >= 0 && j <= last_good ? predictors[last_good][j] : 0.0;
        reflection[i] = 0.0;
      }
      return;
    }
    double r = -autocorrelation[i + 1];
    for (int32_t j = 0; j < i; ++j) r -= a[j] * autocorrelation[i - j];
    r = r / error;
    reflection[i] = std::fabs(r);
    error = error * (1.0 - r * r);
    a[i] = r;
    for (int32_t j = 0; j < i / 2; ++j) {
      // Both members of the pair need the other's old value, so one is saved first.
      const double t = a[j];
      a[j] = t + r * a[i - 1 - j];
      a[i - 1 - j] = a[i - 1 - j] + r * t;
    }
    // For odd i the middle coefficient is its own partner and is left out by the loop above.
    if ((i & 1) != 0) a[i / 2] = a[i / 2] + a[i / 2] * r;
    // The recursion works with the error filter; a predictor has the opposite sign.
    for (int32_t j = 0; j <= i; ++j) predictors[i][j] = -a[j];
    last_good = i;
  }
}

// The highest order whose reflection still exceeds 0.1: magnitudes 0.5, 0.3, 0.05 give 2. At least
// 1 is returned, even if none does.
int32_t lpc_order_estimate(const double* reflection, int32_t max_order) {
  for (int32_t order = max_order; order >= 1; --order) {
    if (reflection[order - 1] > 0.1) return order;
  }
  return 1;
}

// Picks the largest shift from 15 down at which the biggest coefficient still fits precision bits
// with sign. With precision 12 qmax is 2047, so 1.5 gets shift 10 and becomes 1536; shift 11 would
// need 3072. The upper limit of 15 is also the most the signed five-bit shift field of the
// subframe can hold.
void quantize_lpc_coefs(double* row, int32_t order, int32_t precision, int32_t* coefficients, int32_t* shift) {
  const double qmax = static_cast<double>((1 << (precision - 1)) - 1);
  double cmax = 0.0;
  bool finite = true;
  for (int32_t i = 0; i < order; ++i) {
    if (!std::isfinite(row[i])) finite = false;
    const double magnitude = std::fabs(row[i]);
    if (magnitude > cmax) cmax = magnitude;
  }
  // A broken predictor (non-finite) predicts nothing rather than garbage.
  if (!finite || cmax * 32768.0 < 1.0) {
    *shift = 0;
    for (int32_t i = 0; i < order; ++i) coefficients[i] = 0;
    return;
  }
  int32_t s = 15;
  while (s > 0 && cmax * std::ldexp(1.0, s) > qmax) --s;
  // Even unshifted the largest value does not fit, so the whole row is scaled down in place, which
  // changes the caller's predictor.
  if (s == 0 && cmax > qmax) {
    const double scale = qmax / cmax;
    for (int32_t i = 0; i < order; ++i) row[i] = row[i] * scale;
  }
  const double factor = std::ldexp(1.0, s);
  for (int32_t i = 0; i < order; ++i) {
    // nearbyint in the default rounding mode: nearest, halves to even.
    coefficients[i] = static_cast<int32_t>(std::nearbyint(row[i] * factor));
  }
  *shift = s;
}

namespace {

// The general form: 32-bit products, a 64-bit sum, a range check on every residual.
int32_t residual_wide(int32_t* residual, const int32_t* samples, int32_t n, int32_t order, const int32_t* coefficients,
                      int32_t shift) {
  for (int32_t i = order; i < n; ++i) {
    int64_t sum = 0;
    const int32_t* history = samples + i - 1;
    for (int32_t j = 0; j < order; ++j) {
      // Multiplying as unsigned makes an overflow wrap instead of being undefined.
      sum += static_cast<int32_t>(static_cast<uint32_t>(coefficients[j]) * static_cast<uint32_t>(history[-j]));
    }
    // The shift rounds towards minus infinity (-3 >> 1 is -2), and a decoder has to do the same to
    // restore the sample.
    const int64_t value = static_cast<int64_t>(samples[i]) - (sum >> shift);
    if (value < INT32_MIN || value > INT32_MAX) return 1;
    residual[i] = static_cast<int32_t>(value);
  }
  return 0;
}

// When no product, sum or residual can leave 32 bits, 32-bit arithmetic gives exactly the
// numbers of the general form; with the order fixed at compile time the loop vectorises.
template <int32_t Order>
void residual_narrow(int32_t* residual, const int32_t* samples, int32_t n, const int32_t* coefficients, int32_t shift) {
  // A local copy cannot overlap residual, so the coefficients need not be read again after each
  // store.
  int32_t c[Order];
  for (int32_t j = 0; j < Order; ++j) c[j] = coefficients[j];
  for (int32_t i = Order; i < n; ++i) {
    int32_t sum = 0;
    for (int32_t j = 0; j < Order; ++j) sum += c[j] * samples[i - 1 - j];
    residual[i] = samples[i] - (sum >> shift);
  }
}

using residual_fn = void (*)(int32_t*, const int32_t*, int32_t, const int32_t*, int32_t);

template <int32_t... Orders>
constexpr auto narrow_residuals(std::integer_sequence<int32_t, Orders...>) {
  return std::array<residual_fn, sizeof...(Orders)>{&residual_narrow<Orders + 1>...};
}

// Entry k serves order k + 1; order 0 has no entry and takes the general form.
constexpr auto residual_by_order = narrow_residuals(std::make_integer_sequence<int32_t, LPC_MAX_ORDER>{});

// largest must not be below the true peak of the samples. Coefficient magnitudes adding up to 2036
// with a peak of 32768 give 66748416 and fit; a sum of 65535 gives 2147483648, just one too many.
bool fits_narrow(int64_t largest, int32_t order, const int32_t* coefficients) {
  int64_t coefficient_sum = 0;
  for (int32_t j = 0; j < order; ++j) coefficient_sum += coefficients[j] < 0 ? -int64_t{coefficients[j]} : coefficients[j];
  // |sum| <= coefficient_sum x largest, and |residual| <= that + largest.
  return (coefficient_sum + 1) * largest <= INT32_MAX;
}

}  // namespace

// Both extremes start at 0, so low is never positive and an empty block gives 0. Negating in 64
// bits keeps INT32_MIN valid.
int64_t lpc_largest_magnitude(const int32_t* samples, int32_t n) {
  // The extremes in 32 bits (a loop that vectorises), their magnitudes in 64.
  int32_t low = 0, high = 0;
  for (int32_t i = 0; i < n; ++i) {
    low = samples[i] < low ? samples[i] : low;
    high = samples[i] > high ? samples[i] : high;
  }
  return -int64_t{low} > high ? -int64_t{low} : int64_t{high};
}

// Takes the peak from the caller, so that several orders over the same samples can share one scan.
// Returns 0, or 1 when a residual leaves 32 bits, and then residual is only partly filled.
int32_t lpc_residual_in_range(int32_t* residual, const int32_t* samples, int32_t n, int32_t order,
                              const int32_t* coefficients, int32_t shift, int64_t largest) {
  for (int32_t i = 0; i < order && i < n; ++i) residual[i] = samples[i];
  if (order >= 1 && order <= LPC_MAX_ORDER && fits_narrow(largest, order, coefficients)) {
    residual_by_order[static_cast<size_t>(order - 1)](residual, samples, n, coefficients, shift);
    return 0;
  }
  return residual_wide(residual, samples, n, order, coefficients, shift);
}

int32_t lpc_residual(int32_t* residual, const int32_t* samples, int32_t n, int32_t order, const int32_t* coefficients,
                     int32_t shift) {
  return lpc_residual_in_range(residual, samples, n, order, coefficients, shift, lpc_largest_magnitude(samples, n));
}

// Returns an order, or -1 when memory runs out. max_order must not exceed LPC_MAX_ORDER, the size
// of the local arrays. Only the rows of candidate orders are filled: method 2 with max_order 8
// sets rows 7 and 3, so a caller may use just the orders lpc_candidate_orders names.
int32_t lpc_analyse(const int32_t* samples, int32_t n, int32_t max_order, int32_t precision, int32_t order_method,
                    lpc_coefficient_table& coefficients, int32_t* shifts) {
  if (max_order < 1) return 1;
  double autocorrelation[LPC_MAX_ORDER + 1];
  if (!lpc_autocorrelation(samples, n, max_order + 1, autocorrelation)) return -1;
  lpc_predictor_table predictors;
  double reflection[LPC_MAX_ORDER];
  lpc_levinson(autocorrelation, max_order, predictors, reflection);
  const int32_t order = candidates_are_estimated(order_method) ? lpc_order_estimate(reflection, max_order) : max_order;
  int32_t candidates[LPC_MAX_ORDER];
  const int32_t count = lpc_candidate_orders(order_method, max_order, order, candidates);
  for (int32_t c = 0; c < count; ++c) {
    const int32_t o = candidates[c];
    quantize_lpc_coefs(predictors[o - 1], o, precision, coefficients[o - 1], &shifts[o - 1]);
  }
  return order;
}

}  // namespace zintaro::lossless
