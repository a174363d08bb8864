// Prediction: the subframe choice, the window, the recursion with its guard against a vanished
// error, the order estimate and the quantiser.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "encode.h"
#include "lpc.h"
#include "subframe.h"

using namespace zintaro::lossless;

namespace {

// A zeroed context without the encoder set-up, for calling choose_subframe directly. channel()
// fills in the limits and returns the first subframe, whose samples the test then writes.
struct context_holder {
  encoder_context* context = static_cast<encoder_context*>(std::calloc(1, sizeof(encoder_context)));
  ~context_holder() { std::free(context); }
  // Every call returns the same subframe, so a test can keep one reference and call this again
  // just to change the length or the order limit. Samples from the previous case stay until they
  // are overwritten.
  subframe_record& channel(int32_t n, int32_t max_order, int32_t method) {
    context->frame.block_size = n;
    context->max_lpc_order = max_order;
    context->order_method = method;
    context->lpc_precision = 12;
    context->frame.subframes[0].sample_bits = 16;
    return context->frame.subframes[0];
  }
};

TEST(ChooseSubframe, ConstantVerbatimAndFixedCases) {
  context_holder h;
  subframe_record& sub = h.channel(4608, 8, 1);
  for (int i = 0; i < 4608; ++i) sub.samples[i] = -321;
  // The return value is a size in bits: a constant block costs one 16-bit sample, however long it
  // is.
  EXPECT_EQ(choose_subframe(*h.context, 0), 16);
  EXPECT_EQ(sub.type, SUBFRAME_CONSTANT);
  EXPECT_EQ(sub.residual[0], -321);

  // A single sample equals itself throughout, so it counts as constant before the short-block rule
  // can make it verbatim.
  h.channel(1, 8, 1);
  sub.samples[0] = 77;
  EXPECT_EQ(choose_subframe(*h.context, 0), 16);
  EXPECT_EQ(sub.type, SUBFRAME_CONSTANT);

  h.channel(3, 8, 1);
  sub.samples[0] = 5, sub.samples[1] = 6, sub.samples[2] = 9;
  // Three differing samples are too few to predict and go out as they are: 3 x 16 = 48 bits, with
  // the samples copied to residual.
  EXPECT_EQ(choose_subframe(*h.context, 0), 48);
  EXPECT_EQ(sub.type, SUBFRAME_VERBATIM);
  EXPECT_EQ(sub.type_code, 1);
  EXPECT_EQ(sub.residual[2], 9);

  // 20 samples are not more than the order limit of 32, so the choice falls back to FIXED even
  // though LPC is allowed.
  h.channel(20, 32, 5);
  for (int i = 0; i < 20; ++i) sub.samples[i] = 3 * i;
  EXPECT_GT(choose_subframe(*h.context, 0), 0);
  EXPECT_EQ(sub.type, SUBFRAME_FIXED);
  // The code is 8 plus the order, so 10 means order 2. The first two residuals are the raw warm-up
  // samples 0 and 3; from there on 3i - 2 x 3(i - 1) + 3(i - 2) = 0.
  EXPECT_EQ(sub.type_code, 10);
  EXPECT_EQ(sub.residual[0], 0);
  EXPECT_EQ(sub.residual[1], 3);
  for (int i = 2; i < 20; ++i) EXPECT_EQ(sub.residual[i], 0);
}

TEST(ChooseSubframe, LpcResidualMatchesItsCoefficients) {
  for (int32_t method = 0; method <= 5; ++method) {
    context_holder h;
    subframe_record& sub = h.channel(4096, 12, method);
    for (int i = 0; i < 4096; ++i) {
      // The two sines peak at 12,000 together, well inside 16 bits.
      sub.samples[i] = static_cast<int32_t>(std::lrint(9000.0 * std::sin(0.05 * i) + 3000.0 * std::sin(0.31 * i)));
    }
    ASSERT_GT(choose_subframe(*h.context, 0), 0) << method;
    ASSERT_EQ(sub.type, SUBFRAME_LPC);
    EXPECT_EQ(sub.type_code, 32 + sub.order - 1);
    std::vector<int32_t> check(4096);
    // Recomputing the residual from the stored order, coefficients and shift proves that these
    // belong together. If a search left behind the residual of another candidate order, the
    // decoder would rebuild wrong samples.
    ASSERT_EQ(lpc_residual(check.data(), sub.samples, 4096, sub.order, sub.coefs, sub.shift), 0);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(check[static_cast<size_t>(i)], sub.residual[i]);
    // Method 0 does not search and takes the maximum order; the other methods may settle on a
    // lower one.
    if (method == 0) {
      EXPECT_EQ(sub.order, 12);
    }
  }
}

TEST(ChooseSubframe, ResidualOverflowIsReported) {
  std::vector<int32_t> samples = {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};
  std::vector<int32_t> residual(5);
  // A return of 1 reports a residual outside 32 bits: the first predicted value is already 2^33 -
  // 2. The ramp below has first differences of 3 and returns 0.
  EXPECT_EQ(fixed_residual(residual.data(), samples.data(), 5, 2), 1);
  const std::vector<int32_t> ramp = {0, 3, 6, 9, 12};
  EXPECT_EQ(fixed_residual(residual.data(), ramp.data(), 5, 1), 0);
  EXPECT_EQ(residual[4], 3);
}

TEST(LpcCandidates, OrdersOfEachMethod) {
  struct row {
    int32_t method, max_order;
    std::vector<int32_t> expected;
  };
  // Methods 2, 3 and 4 try 2, 4 and 8 evenly spaced orders from the maximum down, with fractions
  // cut off: 12 x 7 / 8 = 10.5 gives 10. A maximum of 2 in quarters gives 2, 1.5, 1 and 0.5; the
  // last is raised to 1, and repeats are kept.
  const row rows[] = {{3, 8, {8, 6, 4, 2}},
                      {4, 12, {12, 10, 9, 7, 6, 4, 3, 1}},
                      {4, 32, {32, 28, 24, 20, 16, 12, 8, 4}},
                      {2, 8, {8, 4}},
                      {3, 2, {2, 1, 1, 1}},
                      {0, 8, {8}}};
  for (const row& r : rows) {
    int32_t orders[32];
    const int32_t count = lpc_candidate_orders(r.method, r.max_order, 0, orders);
    EXPECT_EQ(std::vector<int32_t>(orders, orders + count), r.expected) << r.method << " " << r.max_order;
  }
}

TEST(LpcWindow, WeightsOfEvenAndOddBlocks) {
  // With samples of 1 the output is the weights themselves. For 4 samples c = 2 / 3, and 1 - (c -
  // i - 1)^2 gives 8/9 at i = 0 and -7/9 at i = 1; the second half mirrors the first.
  const int32_t ones[5] = {1, 1, 1, 1, 1};
  double w[5];
  lpc_window(ones, 4, w);
  EXPECT_DOUBLE_EQ(w[0], 8.0 / 9.0);
  EXPECT_DOUBLE_EQ(w[3], 8.0 / 9.0);
  EXPECT_DOUBLE_EQ(w[1], -7.0 / 9.0);
  EXPECT_DOUBLE_EQ(w[2], -7.0 / 9.0);
  // The middle of an odd block takes the formula at i = n / 2: c = 0.5, 1 - (0.5 - 3)^2.
  lpc_window(ones, 5, w);
  EXPECT_DOUBLE_EQ(w[2], -5.25);
  EXPECT_DOUBLE_EQ(w[0], 0.75);
  EXPECT_DOUBLE_EQ(w[4], 0.75);
}

TEST(LpcLevinson, VanishedErrorReusesTheLastGoodRow) {
  // r = 1 at the first order drives the error to 0; every later order keeps that predictor.
  const double autocorrelation[5] = {1.0, -1.0, 1.0, -1.0, 1.0};
  lpc_predictor_table predictors;
  double reflection[4];
  lpc_levinson(autocorrelation, 4, predictors, reflection);
  EXPECT_DOUBLE_EQ(predictors[0][0], -1.0);
  for (int order = 2; order <= 4; ++order) {
    EXPECT_DOUBLE_EQ(predictors[order - 1][0], -1.0);
    // Going on with an error of 0 would divide by it and fill the row with NaN or infinity. The
    // coefficients past the first must be exactly 0 instead.
    for (int j = 1; j < order; ++j) EXPECT_EQ(predictors[order - 1][j], 0.0);
    EXPECT_EQ(reflection[order - 1], 0.0);
  }
}

TEST(LpcLevinson, OrdinaryRecursionMatchesAHandComputedOrderTwo) {
  // Each value is half the one before, as in a signal that depends only on its previous sample, so
  // the second order has nothing to add.
  const double ac[3] = {4.0, 2.0, 1.0};
  lpc_predictor_table p;
  double reflection[2];
  lpc_levinson(ac, 2, p, reflection);
  // Order 1: r = -0.5, predictor 0.5; error 3. Order 2: r = -(1 - 0.5 * 2) / 3 = 0.
  EXPECT_DOUBLE_EQ(p[0][0], 0.5);
  EXPECT_DOUBLE_EQ(p[1][0], 0.5);
  EXPECT_DOUBLE_EQ(p[1][1], 0.0);
  // The stored reflection is +0.5 although r is -0.5, so lpc_order_estimate receives it as a
  // positive number.
  EXPECT_DOUBLE_EQ(reflection[0], 0.5);
}

TEST(LpcOrderEstimate, ThresholdIsStrict) {
  const double reflection[4] = {0.5, 0.2, 0.05, 0.1};
  // The last reflection above 0.1 decides: 0.2 at index 1 gives order 2, and the final 0.1 does
  // not count because it only equals the threshold. With none above it the result is still 1,
  // never 0.
  EXPECT_EQ(lpc_order_estimate(reflection, 4), 2);
  const double none[2] = {0.01, 0.1};
  EXPECT_EQ(lpc_order_estimate(none, 2), 1);
}

TEST(Quantize, ShiftsScalingAndBrokenRows) {
  int32_t coefs[4];
  int32_t shift = -1;
  double single[1] = {1.9};
  // 12 bits with a sign allow at most 2047. 1.9 x 2^10 = 1945.6 fits and rounds to 1946, while
  // 2^11 would give 3891, so the shift stops at 10.
  quantize_lpc_coefs(single, 1, 12, coefs, &shift);
  EXPECT_EQ(shift, 10);
  EXPECT_EQ(coefs[0], 1946);

  double tiny[2] = {1e-5, -2e-5};
  // Even at the largest shift, 15, the bigger value reaches only 0.66. A row whose maximum stays
  // below 1 becomes all zeros with shift 0.
  quantize_lpc_coefs(tiny, 2, 12, coefs, &shift);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(coefs[0], 0);
  EXPECT_EQ(coefs[1], 0);

  double large[2] = {-3000.0, 1500.0};
  // 3000 is over 2047 even at shift 0, so the whole row is scaled by 2047 / 3000, which keeps the
  // ratio between the coefficients.
  quantize_lpc_coefs(large, 2, 12, coefs, &shift);
  EXPECT_EQ(shift, 0);
  EXPECT_EQ(coefs[0], -2047);
  EXPECT_EQ(coefs[1], 1024);  // 1023.5 rounds to even

  double halves[2] = {0.5 / 32768.0 * 3.0, 2.5 / 32768.0};  // 1.5 and 2.5 at shift 15
  quantize_lpc_coefs(halves, 2, 12, coefs, &shift);
  EXPECT_EQ(shift, 15);
  EXPECT_EQ(coefs[0], 2);
  EXPECT_EQ(coefs[1], 2);

  // One NaN or infinity makes the whole row zero, including the finite values beside it.
  for (double broken : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    double row[3] = {0.5, broken, 0.25};
    quantize_lpc_coefs(row, 3, 12, coefs, &shift);
    EXPECT_EQ(shift, 0);
    EXPECT_EQ(coefs[0], 0);
    EXPECT_EQ(coefs[1], 0);
    EXPECT_EQ(coefs[2], 0);
  }
}

}  // namespace
