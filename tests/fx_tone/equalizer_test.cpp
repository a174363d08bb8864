// The FIR equaliser engine: its impulse response against taps designed independently in double,
// its fixed delay, and the same output however a stream is split into calls.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "tone_equalizer.h"

namespace {

using namespace zintaro::tone;

// Number of taps of the filter, and also the frame count at which the engine's fill_frames returns
// to 0.
constexpr int32_t W = 8191;
constexpr int32_t N = 16384;
// The whole delay in frames: W frames of silence before the first tap comes out, then (W - 1) / 2
// = 4095 more to the centre tap of the symmetric filter, so 8191 + 4095 = 12286.
constexpr int32_t D = 12286;
// Upper band edges in Hz: band 0 lies below 44 Hz, band 1 between 44 and 87 Hz, and so on.
const int32_t mixer_edges[11] = {44, 87, 173, 345, 690, 1379, 2757, 5513, 8372, 11839, 16744};

struct equalizer_deleter {
  void operator()(ToneEqualizer* eq) const { equalizer_destroy(eq); }
};
using equalizer_ptr = std::unique_ptr<ToneEqualizer, equalizer_deleter>;

// Failure is reported with EXPECT because ASSERT cannot be used in a function that returns a
// value. The first gains go to channel 0, the second to every later channel.
equalizer_ptr make_equalizer(const std::vector<float>& left, const std::vector<float>& right, float rate) {
  equalizer_ptr eq(equalizer_create(14, 11, mixer_edges));
  EXPECT_NE(eq, nullptr);
  equalizer_build_tables(eq.get(), left.data(), right.data(), rate);
  return eq;
}

// The same design from its definition, in double: ideal band-passes weighted by the gains, the
// band reaching half the rate a high-pass, under a Kaiser window from the standard library.
std::vector<double> reference_taps(const std::vector<float>& gains, double fs) {
  // Kaiser's formula for a stopband of 96 dB: 0.1102 * 87.3 = 9.62046, the value the window test
  // expects of kaiser_alpha.
  const double alpha = 0.1102 * (96.0 - 8.7);
  // Impulse response of an ideal low-pass with cut-off f, n samples from the centre. At n = 0 the
  // quotient would be 0 / 0, so its limit 1 is used.
  const auto lowpass = [fs](int n, double f) {
    const double x = 2 * M_PI * f * n / fs;
    return 2 * f / fs * (n == 0 ? 1.0 : std::sin(x) / x);
  };
  std::vector<double> upper(mixer_edges, mixer_edges + 11);
  // Replacing the last edge by fs guarantees that the search below stops inside the vector, since
  // fs is never below fs / 2.
  upper[10] = fs;
  // Finds the band that reaches half the rate. At 22050 Hz the limit is 11025: 8372 is below it
  // and 11839 is not, so last is 9 and gains[10] is never read. At 44100 and 48000 Hz last is 10.
  size_t last = 1;
  while (upper[last] < fs / 2) ++last;
  std::vector<double> taps(W);
  for (int i = 0; i < W; ++i) {
    const int n = i - (W - 1) / 2;
    // Each band-pass is the difference of two low-passes. With equal gains the sum telescopes to a
    // single unit impulse, which is why unit gains give a pure delay.
    double h = gains[0] * lowpass(n, upper[0]);
    for (size_t b = 1; b < last; ++b) h += gains[b] * (lowpass(n, upper[b]) - lowpass(n, upper[b - 1]));
    // The top band is a unit impulse minus the low-pass at its lower edge, so it has no upper
    // cut-off of its own.
    h += gains[last] * ((n == 0 ? 1.0 : 0.0) - lowpass(n, upper[last - 1]));
    const double ratio = 2.0 * n / (W - 1);
    // ratio runs from -1 to 1 across the taps; the max keeps rounding at the ends from putting a
    // negative number under the root.
    taps[i] = h * std::cyl_bessel_i(0.0, alpha * std::sqrt(std::max(0.0, 1 - ratio * ratio))) /
              std::cyl_bessel_i(0.0, alpha);
  }
  return taps;
}

std::vector<float> noise(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(count);
  for (float& v : x) v = uniform(random);
  return x;
}

TEST(ToneEqualizer, ImpulseResponseIsTheWindowedBandDesign) {
  struct design_case {
    float rate;
    std::vector<float> left, right;
  };
  // The two channels get different gains in each case, so swapped or shared tables would show up.
  const std::vector<design_case> cases = {
      {44100, {2.5f, 2.5f, 1, 1, 1, 1, 1, 1, 1.3f, 1.7f, 3.0f}, {0, 0, 1, 1, 1, 1, 1, 1, 0.8f, 0.5f, 0.2f}},
      // At 22050 Hz the band from 8372 Hz reaches half the rate and the last gain has no effect.
      {22050, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.25f, 7.0f}, {3.98f, 3.98f, 1, 1, 1, 1, 1, 1, 1, 2.0f, 0.0f}},
      {48000, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {1, 0.5f, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
  };
  for (const design_case& c : cases) {
    equalizer_ptr eq = make_equalizer(c.left, c.right, c.rate);
    // D + W frames are more than the 2 * W needed for the whole response to come out: W silent
    // frames, then W taps.
    std::vector<float> block(2 * (D + W), 0.0f);
    // A unit impulse in frame 0 of both channels makes the output the taps themselves.
    block[0] = block[1] = 1.0f;
    equalizer_process(eq.get(), block.data(), D + W, 2);
    std::vector<float> ignored = c.left;
    if (c.rate == 22050) ignored[10] = 0.0f;  // must not matter
    const std::vector<double> left = reference_taps(ignored, c.rate), right = reference_taps(c.right, c.rate);
    for (int i = 0; i < W; ++i) {
      // Tap i appears in frame W + i; the centre tap i = 4095 therefore lands in frame 12286,
      // which is D.
      ASSERT_NEAR(block[2 * (W + i)], left[i], 2e-6) << c.rate << " Hz, first channel, tap " << i;
      ASSERT_NEAR(block[2 * (W + i) + 1], right[i], 2e-6) << c.rate << " Hz, second channel, tap " << i;
    }
    for (int i = 0; i < W; ++i) ASSERT_EQ(block[2 * i], 0.0f) << "the first W frames are silence";
  }
}

// With only the top gain set, the centre tap is 1 - 2 * 11839 / 44100 = 0.463084, as the window is
// 1 there. D + 1 mono frames are just enough to bring it out as the last sample.
TEST(ToneEqualizer, HighPassCentreTapAt44100) {
  std::vector<float> gains(11, 0.0f);
  gains[10] = 1.0f;
  equalizer_ptr eq = make_equalizer(gains, gains, 44100);
  std::vector<float> block(D + 1, 0.0f);
  block[0] = 1.0f;
  equalizer_process(eq.get(), block.data(), D + 1, 1);
  EXPECT_NEAR(block[D], 0.463084f, 2e-6);
}

TEST(ToneEqualizer, UnitGainsDelayByExactlyDAndZeroGainsSilence) {
  const std::vector<float> ones(11, 1.0f), zeros(11, 0.0f);
  const std::vector<float> input = noise(2 * 40000, 5);
  std::vector<float> block = input;
  equalizer_ptr eq = make_equalizer(ones, ones, 44100);
  equalizer_process(eq.get(), block.data(), 40000, 2);
  // Indices count interleaved samples, so the delay of D frames is 2 * D here. The tolerance
  // leaves room for rounding in the convolution.
  for (size_t i = 0; i < 2 * D; ++i) ASSERT_NEAR(block[i], 0.0f, 1e-6) << i;
  for (size_t i = 2 * D; i < block.size(); ++i) ASSERT_NEAR(block[i], input[i - 2 * D], 2e-6) << i;

  block = input;
  eq = make_equalizer(zeros, zeros, 44100);
  equalizer_process(eq.get(), block.data(), 40000, 2);
  // Zero gains must give exact zeros, with no rounding residue.
  for (float v : block) ASSERT_EQ(v, 0.0f);
}

// Frame counts of consecutive calls; the output must not depend on them.
std::vector<float> run_split(const std::vector<float>& input, int32_t channels, const std::vector<int32_t>& calls) {
  const std::vector<float> left = {3, 2, 1, 1, 1, 1, 0.7f, 1, 1.2f, 1.5f, 2}, right = {0, 0, 1, 1, 1, 1, 1, 1, 0.5f, 0.3f, 0.1f};
  equalizer_ptr eq = make_equalizer(left, right, 48000);
  std::vector<float> block = input;
  size_t at = 0;
  for (int32_t frames : calls) {
    equalizer_process(eq.get(), block.data() + at, frames, channels);
    at += static_cast<size_t>(frames) * channels;
    // A call ending exactly on a block boundary must process the block at once and leave nothing
    // pending. The single call of 4 * W frames jumps past this point and skips the check.
    if (at == static_cast<size_t>(W) * channels) {
      EXPECT_EQ(eq->fill_frames, 0) << "a call ending on the boundary";
    }
  }
  // Guards the test itself: the frame counts in calls must add up to the whole input.
  EXPECT_EQ(at, block.size());
  return block;
}

TEST(ToneEqualizer, OutputDoesNotDependOnHowTheStreamIsSplit) {
  const int32_t frames = 4 * W;
  const std::vector<float> input = noise(2 * static_cast<size_t>(frames), 9);
  const std::vector<float> whole = run_split(input, 2, {frames});
  std::vector<int32_t> singles(static_cast<size_t>(frames), 1);
  // Equality is bit for bit, so block boundaries must depend on the position in the stream and not
  // on the calls. The lists mix empty calls, calls ending on a boundary and calls crossing
  // several.
  EXPECT_EQ(run_split(input, 2, singles), whole);
  EXPECT_EQ(run_split(input, 2, {W, 0, W / 2, 0, 0, 3 * W - W / 2}), whole);
  EXPECT_EQ(run_split(input, 2, {7 * W / 2, 0, frames - 7 * W / 2}), whole);
  EXPECT_EQ(run_split(input, 2, {1, W - 1, 1, 2 * W, W - 1, 0}), whole);
}

// The first gains apply to channel 0 and the second to channels 1 to 5, hence the factor 1.0 or
// 0.5 below.
TEST(ToneEqualizer, SixChannelsAreEachFilteredWithTheSameDelay) {
  const std::vector<float> ones(11, 1.0f);
  std::vector<float> half(11, 0.5f);
  const int32_t frames = D + 3000;
  const std::vector<float> input = noise(6 * static_cast<size_t>(frames), 11);
  std::vector<float> block = input;
  equalizer_ptr eq = make_equalizer(ones, half, 32000);
  equalizer_process(eq.get(), block.data(), frames, 6);
  for (int32_t t = D; t < frames; ++t)
    for (int32_t c = 0; c < 6; ++c)
      ASSERT_NEAR(block[6 * t + c], input[6 * (t - D) + c] * (c == 0 ? 1.0f : 0.5f), 2e-6) << t << " " << c;
  // A stream of other channels starts afresh, and one beyond the limit is left as it is.
  std::vector<float> stereo(2 * 100, 1.0f);
  // 100 frames are fewer than W, so a fresh start gives pure silence; leftovers of the six-channel
  // stream would be audible here.
  equalizer_process(eq.get(), stereo.data(), 100, 2);
  for (float v : stereo) ASSERT_EQ(v, 0.0f);
  std::vector<float> wide(9 * 10, 0.25f);
  equalizer_process(eq.get(), wide.data(), 10, 9);
  for (float v : wide) ASSERT_EQ(v, 0.25f);
}

TEST(ToneEqualizer, BuildsSwitchAtTheNextCallAndRateZeroChangesNothing) {
  const std::vector<float> ones(11, 1.0f), zeros(11, 0.0f), halves(11, 0.5f);
  const std::vector<float> input = noise(D + 100, 13);
  const auto output = [&](ToneEqualizer* eq) {
    std::vector<float> block = input;
    equalizer_process(eq, block.data(), static_cast<int32_t>(block.size()), 1);
    return block;
  };
  // Before any build the engine is a plain delay.
  equalizer_ptr eq(equalizer_create(14, 11, mixer_edges));
  // The input has D + 100 samples, so output sample D + 50 shows input sample 50 after the full
  // delay.
  std::vector<float> block = output(eq.get());
  EXPECT_NEAR(block[D + 50], input[50], 2e-6);
  // Two builds before a call: only the second counts; a build at rate 0 is ignored.
  eq.reset(equalizer_create(14, 11, mixer_edges));
  equalizer_build_tables(eq.get(), zeros.data(), zeros.data(), 44100);
  equalizer_build_tables(eq.get(), halves.data(), halves.data(), 44100);
  equalizer_build_tables(eq.get(), ones.data(), ones.data(), 0.0f);
  block = output(eq.get());
  // A factor of 0 would mean that the first build won, a factor of 1 that the build at rate 0 was
  // taken.
  EXPECT_NEAR(block[D + 50], 0.5f * input[50], 2e-6);
  // Nothing is done for a null instance.
  equalizer_process(nullptr, block.data(), 10, 1);
  equalizer_build_tables(nullptr, ones.data(), ones.data(), 44100);
  equalizer_clear(nullptr);
}

TEST(ToneEqualizer, EdgeCountsAtCreation) {
  // A count of 0 with null edges selects the built-in table of 17 bands.
  equalizer_ptr defaults(equalizer_create(14, 0, nullptr));
  ASSERT_NE(defaults, nullptr);
  EXPECT_EQ(defaults->band_count, 17);
  EXPECT_FLOAT_EQ(defaults->band_edges[16], 16744.035f);
  std::vector<int32_t> many(25);
  for (int32_t i = 0; i < 25; ++i) many[i] = 100 * (i + 1);
  // Counts above 20 are cut to 20, so the last edge kept is 100 * 20 = 2000. Counts of 1 or below
  // 0 make creation return null.
  equalizer_ptr capped(equalizer_create(14, 25, many.data()));
  ASSERT_NE(capped, nullptr);
  EXPECT_EQ(capped->band_count, 20);
  EXPECT_EQ(capped->band_edges[19], 2000.0f);
  EXPECT_EQ(equalizer_create(14, 1, many.data()), nullptr);
  EXPECT_EQ(equalizer_create(14, -3, many.data()), nullptr);
}

TEST(ToneEqualizer, KaiserWindowEndsAreFiniteAndCentreIsOne) {
  // The temporary instance is destroyed at the end of this statement, so the tables read by the
  // calls below have to outlive it.
  ASSERT_NE(equalizer_ptr(equalizer_create(14, 11, mixer_edges)), nullptr);  // the design tables
  EXPECT_NEAR(kaiser_alpha(96.0f), 9.62046f, 1e-5);
  EXPECT_FLOAT_EQ(kaiser_window(0.0f, W), 1.0f);
  // At the window's ends the term under the root is 0 and can round below it, which would give
  // NaN. The right value is 1 / I0(alpha), about 0.0005.
  for (float n : {4095.0f, -4095.0f, 4094.9999f}) {
    const float w = kaiser_window(n, W);
    EXPECT_TRUE(std::isfinite(w)) << n;
    EXPECT_NEAR(w, 1.0 / std::cyl_bessel_i(0.0, 9.62046), 1e-7) << n;
  }
}

}  // namespace
