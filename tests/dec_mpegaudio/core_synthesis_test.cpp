// The output stage against the standard's synthesis filter computed the plain way (a 1024-value
// V fifo, the 512-tap window from the table file), over several frames of random subband samples.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "core_window_file.h"
#include "decoder_tables.h"
#include "synth_stage.h"

namespace {

// Rounding removes the error of the decimal text, so that the reference works with exact window
// values. Otherwise that error would count against the tight bound in the comparison.
std::vector<long double> window_from_file() {
  std::vector<long double> d;
  for (double value : core_test::window_file_values())
    d.push_back(std::round(static_cast<long double>(value) * 65536) / 65536);  // multiples of 2^-16
  return d;
}

// The standard's synthesis of one channel, slot by slot.
struct reference_synthesis {
  // The fifo keeps its content between slots, so one object must get all slots of one channel in
  // order.
  std::vector<long double> v = std::vector<long double>(1024, 0.0L);
  // Only a reference: the window passed in has to outlive this object.
  const std::vector<long double>& d;
  explicit reference_synthesis(const std::vector<long double>& window) : d(window) {}

  void slot(const long double* s, long double* out) {
    // Runs from the top down, so that each value is moved before its place is overwritten. The 64
    // oldest values drop out.
    for (int i = 1023; i >= 64; --i) v[i] = v[i - 64];
    for (int i = 0; i < 64; ++i) {
      long double sum = 0;
      for (int k = 0; k < 32; ++k) sum += std::cos((16 + i) * (2 * k + 1) * std::numbers::pi_v<long double> / 64) * s[k];
      v[i] = sum;
    }
    long double u[512];
    // Of every 128 fifo values the first 32 and the last 32 are used: for i = 1, v[128..159] and
    // v[224..255] go to u[64..127].
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 32; ++j) {
        u[i * 64 + j] = v[i * 128 + j];
        u[i * 64 + 32 + j] = v[i * 128 + 96 + j];
      }
    for (int j = 0; j < 32; ++j) {
      long double sum = 0;
      for (int i = 0; i < 16; ++i) sum += u[j + 32 * i] * d[j + 32 * i];
      // Brings the result from the range of 1.0 to that of 16-bit samples.
      out[j] = sum * 32768;
    }
  }
};

class SynthStage : public ::testing::Test {
 protected:
  void SetUp() override {
    make_synth_tables(65536);
    hybrid.resize(2);
    // The stage reads its input through this pointer. The tests fill hybrid in place and must not
    // resize it, as that could move the storage.
    stage = synth_stage_create(reinterpret_cast<hybrid_granule*>(hybrid.data()));
    ASSERT_NE(stage, nullptr);
    stage->halves = 2;
  }
  void TearDown() override { synth_stage_destroy(stage); }
  // hybrid_granule is an array of channels, slots and subbands, which a vector cannot hold
  // directly; the struct wraps it.
  struct half_storage { hybrid_granule values; };
  std::vector<half_storage> hybrid;
  synth_stage* stage = nullptr;
};

TEST_F(SynthStage, MatchesTheStandardFilterMonoAndStereo) {
  SKIP_WITHOUT_MATERIAL(core_test::window_file_folder);
  const std::vector<long double> d = window_from_file();
  ASSERT_EQ(d.size(), 512u);
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-1.0, 1.0);
  for (uint32_t channels : {1u, 2u}) {
    SCOPED_TRACE(channels);
    stage->output_channels = channels;
    stage->synth_offset = 1;
    std::memset(stage->synth_buffer, 0, synth_buffer_bytes);
    reference_synthesis reference[2] = {reference_synthesis(d), reference_synthesis(d)};
    double worst = 0;
    for (int frame = 0; frame < 6; ++frame) {
      for (auto& half : hybrid)
        for (auto& channel : half.values)
          for (auto& slot : channel)
            for (auto& sample : slot) sample = value(random) * (frame == 3 ? 4.0 : 0.5);
      std::vector<float> out(2 * 576 * channels);
      synth_granules(*stage, out.data());
      for (int h = 0; h < 2; ++h)
        for (int s = 0; s < 18; ++s)
          for (uint32_t c = 0; c < channels; ++c) {
            long double expected[32];
            reference[c].slot(hybrid[h].values[c][s], expected);
            for (int i = 0; i < 32; ++i) {
              const double got = out[((h * 18 + s) * 32 + i) * channels + c];
              // In units of the float spacing at the expected value: rounding gives at most 0.5.
              const double spacing = std::ldexp(1.0, std::ilogb(std::max(1.0, std::fabs(static_cast<double>(expected[i])))) - 23);
              worst = std::max(worst, std::fabs(got - static_cast<double>(expected[i])) / spacing);
            }
          }
    }
    // Nothing but the rounding to float (and last-bit differences of the extended sums).
    EXPECT_LT(worst, 0.51);
  }
}

TEST_F(SynthStage, SilenceGivesExactZerosAndTheRingMoves) {
  for (auto& half : hybrid) std::fill_n(&half.values[0][0][0], 2 * 18 * 32, 0.0L);
  stage->output_channels = 2;
  // Filled with ones, so that a sample the stage failed to write is noticed.
  std::vector<float> out(2 * 576 * 2, 1.0f);
  synth_granules(*stage, out.data());
  for (float sample : out) ASSERT_EQ(sample, 0.0f);
  // The offset goes back by one per slot, modulo 16: 36 slots take it from 1 to 13, and the single
  // granule below takes it on to 11.
  EXPECT_EQ(stage->synth_offset, (1u - 36u) & 15u);
  stage->halves = 1;
  synth_granules(*stage, out.data());
  EXPECT_EQ(stage->synth_offset, (1u - 54u) & 15u);
}

// Silence made of zeros of both signs, in the subbands and in the filter's history, gives the
// signs of zero that window sums started from zero give: +0 everywhere but sample 16 of each
// slot, which the window negates, -0.
TEST_F(SynthStage, ZerosOfEitherSignGiveTheSignsOfSumsStartedFromZero) {
  std::mt19937 rng(3);
  auto signed_zero = [&] { return (rng() & 1) ? -0.0L : 0.0L; };
  stage->output_channels = 2;
  std::vector<float> out(2 * 576 * 2, 1.0f);
  for (int round = 0; round < 50; ++round) {
    for (auto& half : hybrid)
      for (long double& x : std::span(&half.values[0][0][0], 2 * 18 * 32)) x = signed_zero();
    for (long double& x : std::span(stage->synth_buffer, synth_buffer_values)) x = signed_zero();
    for (exact_pair& x : std::span(synth_pair_rows(stage->synth_buffer), synth_pair_row_values)) x = signed_zero();
    synth_granules(*stage, out.data());
    for (size_t i = 0; i < out.size(); ++i) {
      ASSERT_EQ(out[i], 0.0f) << i;
      ASSERT_EQ(std::signbit(out[i]), (i / 2) % 32 == 16) << "round " << round << " sample " << i;
    }
  }
}

TEST_F(SynthStage, LoudSamplesAreNotClipped) {
  for (auto& half : hybrid)
    for (auto& slot : half.values[0])
      for (int sb = 0; sb < 32; ++sb) slot[sb] = sb == 0 ? 8.0L : 0.0L;
  stage->output_channels = 1;
  std::vector<float> out(2 * 576);
  // Each call overwrites the same buffer, so the peak comes from the third frame, when the filter
  // history is filled with the constant input.
  for (int frame = 0; frame < 3; ++frame) synth_granules(*stage, out.data());
  float peak = 0;
  for (float sample : out) peak = std::max(peak, std::fabs(sample));
  EXPECT_GT(peak, 32768.0f * 4);
}

// The scheduled matrixing against its plain C++ definition, to the bit (signs of zero included),
// over slots of every scale: music-like values, wide magnitudes, sparse slots with zeros.
TEST_F(SynthStage, MatrixingMatchesItsDefinitionBitForBit) {
  std::mt19937 rng(29);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::uniform_int_distribution<int> exponent(-60, 60);
  std::bernoulli_distribution sparse(0.3);
  constexpr int stride_values = synth_bank_values;
  std::vector<long double> fast(2 * stride_values), plain(2 * stride_values);
  for (int round = 0; round < 3000; ++round) {
    long double samples[32];
    for (long double& x : samples) {
      const long double v = static_cast<long double>(unit(rng)) * (1.0L + unit(rng) * 0x1p-40L);
      x = round % 3 == 0 ? v * 32768 : round % 3 == 1 ? std::ldexp(v, exponent(rng)) : (sparse(rng) ? 0.0L : v);
      if (round % 7 == 0 && sparse(rng)) x = -0.0L;
    }
    std::fill(fast.begin(), fast.end(), 1.0L);
    std::fill(plain.begin(), plain.end(), 1.0L);
    exact_pair fast_pairs[3], plain_pairs[3];
    synth_matrixing(samples, fast.data(), fast.data() + stride_values, &fast_pairs[0], &fast_pairs[1], &fast_pairs[2]);
    synth_matrixing_reference(samples, plain.data(), plain.data() + stride_values, &plain_pairs[0], &plain_pairs[1],
                              &plain_pairs[2]);
    ASSERT_EQ(std::memcmp(fast_pairs, plain_pairs, sizeof(fast_pairs)), 0) << "round " << round;
    for (size_t i = 0; i < fast.size(); ++i)
      ASSERT_EQ(std::memcmp(&fast[i], &plain[i], 10), 0) << "round " << round << " value " << i << ": " << fast[i]
                                                        << " against " << plain[i];
  }
}

}  // namespace
