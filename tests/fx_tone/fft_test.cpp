// The real FFT against its defining sums computed naively in double: the packed layout, the
// inverse, the convolution property, and the module-wide tables as they grow and are freed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "real_fft.h"

namespace {

using zintaro::tone::real_fft;

// A fixed seed gives the same input on every run, so a failure can be repeated.
std::vector<float> noise(int32_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(static_cast<size_t>(n));
  for (float& v : x) v = uniform(random);
  return x;
}

// Element e of the packed forward spectrum of x: R_0, R_(n/2), then R_k, I_k pairs.
double packed_dft(const std::vector<float>& x, int32_t e) {
  const int32_t n = static_cast<int32_t>(x.size());
  // Element 1 holds the bin at n / 2, in the place where the always-zero sine part of bin 0 would
  // be. Otherwise two elements share a bin: 4 and 5 both give k = 2, the cosine sum and then the
  // sine sum.
  const int32_t k = e == 1 ? n / 2 : e / 2;
  const bool sine = e > 1 && e % 2 == 1;
  double sum = 0;
  for (int32_t j = 0; j < n; ++j) {
    // Reducing j * k modulo n keeps the angle below one turn, so the reference loses no precision
    // for large products. The sine sum is taken with a plus sign, which fixes the transform's sign
    // convention.
    const double angle = 2 * M_PI * (static_cast<int64_t>(j) * k % n) / n;
    sum += x[static_cast<size_t>(j)] * (sine ? std::sin(angle) : std::cos(angle));
  }
  return sum;
}

// Single-precision rounding through log2(n) passes, on spectra of size about sqrt(n).
double tolerance(int32_t n) { return 2e-7 * std::log2(n + 1.0) * std::sqrt(n) * 4; }

TEST(RealFft, EveryPowerOfTwoUpTo4096MatchesTheDefiningSums) {
  for (int32_t n = 2; n <= 4096; n *= 2) {
    const std::vector<float> x = noise(n, static_cast<unsigned>(n));
    std::vector<float> a = x;
    real_fft(n, 1, a.data());
    double worst = 0;
    for (int32_t e = 0; e < n; ++e) worst = std::max(worst, std::fabs(a[static_cast<size_t>(e)] - packed_dft(x, e)));
    EXPECT_LT(worst, tolerance(n)) << "n = " << n;
  }
}

// Each reference element costs n terms, so only some are checked: the two special ones at the
// start, pairs around n / 4 and n / 2, the last pair and a few between.
TEST(RealFft, SampledBinsAt16384MatchTheDefiningSums) {
  const int32_t n = 16384;
  const std::vector<float> x = noise(n, 7);
  std::vector<float> a = x;
  real_fft(n, 1, a.data());
  for (int32_t e : {0, 1, 2, 3, 4, 5, 1001, 4096, 4097, 8190, 8191, 8192, 8193, 12345, 16382, 16383})
    EXPECT_NEAR(a[static_cast<size_t>(e)], packed_dft(x, e), tolerance(n)) << "element " << e;
}

// The inverse is not normalised: a round trip multiplies by n / 2, so callers must scale by 2 / n
// themselves.
TEST(RealFft, InverseOfForwardIsHalfNTimesTheInput) {
  for (int32_t n = 2; n <= 16384; n *= 2) {
    const std::vector<float> x = noise(n, 100u + static_cast<unsigned>(n));
    std::vector<float> a = x;
    real_fft(n, 0, a.data());  // sign 0 is forward too
    real_fft(n, -1, a.data());
    double worst = 0;
    for (size_t j = 0; j < x.size(); ++j) worst = std::max(worst, std::fabs(a[j] - n / 2.0 * x[j]));
    // The values are now n / 2 times the input, so the allowed error grows with n as well.
    EXPECT_LT(worst, tolerance(n) * std::sqrt(n) / 2) << "n = " << n;
  }
}

TEST(RealFft, ProductOfSpectraIsTheCircularConvolution) {
  for (int32_t n : {8, 64, 1024}) {
    const std::vector<float> x = noise(n, 1), h = noise(n, 2);
    std::vector<float> a = x, b = h;
    real_fft(n, 1, a.data());
    real_fft(n, 1, b.data());
    // Elements 0 and 1 are two separate real bins, not a complex pair, so they are multiplied on
    // their own and the loop starts at k = 1.
    a[0] *= b[0];
    a[1] *= b[1];
    for (int32_t k = 1; k < n / 2; ++k) {
      // Both parts are computed before either is stored, because each needs the old a[2 * k] and
      // a[2 * k + 1].
      const float re = a[2 * k] * b[2 * k] - a[2 * k + 1] * b[2 * k + 1];
      const float im = a[2 * k] * b[2 * k + 1] + a[2 * k + 1] * b[2 * k];
      a[2 * k] = re;
      a[2 * k + 1] = im;
    }
    real_fft(n, -1, a.data());
    for (int32_t j = 0; j < n; ++j) {
      double sum = 0;
      // Adding n keeps the index from going negative: with n = 8, j = 0 and i = 1 it becomes 7,
      // the circular wrap.
      for (int32_t i = 0; i < n; ++i) sum += double(x[i]) * h[(j - i + n) % n];
      ASSERT_NEAR(a[j] * 2.0 / n, sum, 1e-5 * n) << "n = " << n << ", j = " << j;
    }
  }
}

struct worked_example {
  int32_t sign;
  std::vector<float> in, out;
};

// The first case by hand: 1 + 2 + 3 + 4 = 10, 1 - 2 + 3 - 4 = -2, then 1 - 3 = -2 and 2 - 4 = -2.
// Its inverse returns the input times n / 2 = 2. The last two show that elements 0 and 1 enter the
// inverse with weight one half.
TEST(RealFft, WorkedExamples) {
  const float r = 0.70710678f;
  const std::vector<worked_example> examples = {
      {1, {1, 2, 3, 4}, {10, -2, -2, -2}},
      {-1, {10, -2, -2, -2}, {2, 4, 6, 8}},
      {1, {1, 2}, {3, -1}},
      {-1, {3, -1}, {1, 2}},
      {1, {0, 1, 0, 0, 0, 0, 0, 0}, {1, -1, r, r, 0, 1, -r, r}},
      {-1, {1, 0, 0, 0, 0, 0, 0, 0}, {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f}},
      {-1, {0, 1, 0, 0, 0, 0, 0, 0}, {0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f, -0.5f}},
  };
  for (const worked_example& example : examples) {
    std::vector<float> a = example.in;
    real_fft(static_cast<int32_t>(a.size()), example.sign, a.data());
    for (size_t i = 0; i < a.size(); ++i)
      EXPECT_NEAR(a[i], example.out[i], 1e-6) << "n = " << a.size() << " sign " << example.sign << " element " << i;
  }
}

std::vector<float> forward(int32_t n, unsigned seed) {
  std::vector<float> a = noise(n, seed);
  real_fft(n, 1, a.data());
  return a;
}

TEST(RealFft, TablesGrowForLargerSizesAndServeSmallerOnesAsBuilt) {
  // A size of 0 frees the tables, so the test does not depend on transforms run before it.
  real_fft(0, 0, nullptr);
  EXPECT_EQ(zintaro::tone::fft_index_capacity_now(), 0);
  EXPECT_EQ(zintaro::tone::fft_trig_capacity_now(), 0);
  // Built for exactly these sizes, from empty tables each time.
  std::vector<std::vector<float>> own;
  for (int32_t n : {1024, 2048, 8}) {
    // Freeing after each size makes every entry the result of tables built for that size alone.
    own.push_back(forward(n, 3));
    real_fft(0, 0, nullptr);
  }
  forward(1024, 3);
  const int32_t index_1024 = zintaro::tone::fft_index_capacity_now();
  const int32_t trig_1024 = zintaro::tone::fft_trig_capacity_now();
  // The larger size has to enlarge both tables although 1024 already built them.
  forward(16384, 4);
  EXPECT_GT(zintaro::tone::fft_index_capacity_now(), index_1024);
  EXPECT_GT(zintaro::tone::fft_trig_capacity_now(), trig_1024);
  EXPECT_EQ(zintaro::tone::fft_index_capacity_now(), 93);
  // Smaller sizes read the larger tables at a stride (2048 takes every second twiddle).
  const int32_t trig_16384 = zintaro::tone::fft_trig_capacity_now();
  size_t i = 0;
  // The sizes must keep the order in which own was filled, as i walks it in step. The results are
  // compared within the tolerance, since the twiddles now come from tables built for 16384.
  for (int32_t n : {1024, 2048, 8}) {
    const std::vector<float> strided = forward(n, 3);
    const std::vector<float>& expected = own[i++];
    for (size_t e = 0; e < strided.size(); ++e) ASSERT_NEAR(strided[e], expected[e], tolerance(n)) << n << " " << e;
  }
  // Smaller transforms neither rebuild nor shrink the tables.
  EXPECT_EQ(zintaro::tone::fft_trig_capacity_now(), trig_16384);
  real_fft(0, 0, nullptr);
  EXPECT_EQ(zintaro::tone::fft_trig_capacity_now(), 0);
  // After a free, the same size must rebuild the same tables, so this comparison is exact.
  EXPECT_EQ(forward(1024, 3), own[0]);  // as the very first transform did
  real_fft(0, 0, nullptr);
}

}  // namespace
