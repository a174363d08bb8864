// Subband equaliser design and filtering, and the analyser levels, on small hand-made halves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "plugins/dec_mpegaudio/level_analyser.h"
#include "plugins/dec_mpegaudio/subband_equalizer.h"

namespace {

using half_t = long double[2][18][32];

TEST(SubbandEqualizerDesign, OneBandSpreadsItsGainEverywhere) {
  const uint32_t hz[] = {1000};
  const float gain[] = {0.5f};
  subband_equalizer_design_tables(1, hz, gain);
  for (float g : eq_bin_gain) EXPECT_EQ(g, 0.5f);
  for (int k = 8; k < 32; ++k) EXPECT_FLOAT_EQ(eq_subband_gain[k], 0.5f);
  for (int k = 0; k < 8; ++k) {
    EXPECT_NEAR(eq_fir[k][0], 0.5f, 1e-6);
    for (int l = 1; l < 7; ++l) EXPECT_NEAR(eq_fir[k][l], 0.0f, 1e-6);
  }
}

TEST(SubbandEqualizerDesign, NeighbouringBinsAndSegments) {
  // Bins 10 and 11 (difference 1), then bin 20 (difference 9).
  const uint32_t hz[] = {10 * 22050 / 512 + 1, 11 * 22050 / 512 + 1, 20 * 22050 / 512 + 1};
  ASSERT_EQ(eq_bin_of(hz[0]), 10u);
  ASSERT_EQ(eq_bin_of(hz[1]), 11u);
  ASSERT_EQ(eq_bin_of(hz[2]), 20u);
  const float gain[] = {1.0f, 2.0f, 4.0f};
  subband_equalizer_design_tables(3, hz, gain);
  EXPECT_EQ(eq_bin_gain[9], 1.0f);
  EXPECT_EQ(eq_bin_gain[10], 2.0f);   // difference 1: the upper band's gain
  EXPECT_EQ(eq_bin_gain[11], 2.0f);   // a segment starts with the lower band's gain
  EXPECT_FLOAT_EQ(eq_bin_gain[12], (8 * 2.0f + 1 * 4.0f) / 9);
  EXPECT_FLOAT_EQ(eq_bin_gain[19], (1 * 2.0f + 8 * 4.0f) / 9);
  EXPECT_EQ(eq_bin_gain[20], 4.0f);
  EXPECT_EQ(eq_bin_gain[511], 4.0f);
}

TEST(SubbandEqualizerDesign, FrequenciesAtOrAboveTheTopStayInTheTable) {
  EXPECT_EQ(eq_bin_of(22049), 511u);
  EXPECT_EQ(eq_bin_of(22050), 511u);
  EXPECT_EQ(eq_bin_of(96000), 511u);
  EXPECT_EQ(eq_bin_of(0xFFFFFFFFu), 511u);  // no wrap of the product
  // A last band beyond the top still ends at the top bin.
  const uint32_t rising_hz[] = {1000, 30000};
  const float rising_gain[] = {1.0f, 2.0f};
  subband_equalizer_design_tables(2, rising_hz, rising_gain);
  EXPECT_EQ(eq_bin_gain[22], 1.0f);
  EXPECT_LT(eq_bin_gain[510], 2.0f);
  EXPECT_EQ(eq_bin_gain[511], 2.0f);
  // Bands out of order and beyond the top: every write stays inside the 512 bins (the
  // sanitizer tree checks the bounds), and every bin holds a gain of the segments.
  const uint32_t hz[] = {21000, 100, 30000, 0xFFFFFFFFu};
  const float gain[] = {1.0f, 3.0f, 2.0f, 0.25f};
  subband_equalizer_design_tables(4, hz, gain);
  EXPECT_EQ(eq_bin_gain[0], 1.0f);
  for (float g : eq_bin_gain) EXPECT_TRUE(g >= 1.0f && g <= 3.0f);
}

TEST(SubbandEqualizerFilter, FlatGainDelaysLowSubbandsByFourteenSlotsFromTheThirdHalf) {
  const uint32_t hz[] = {1000};
  const float gain[] = {1.0f};
  subband_equalizer_design_tables(1, hz, gain);
  std::vector<long double> history(eq_history_values, 0.0L);
  uint32_t halves_seen = 0;
  // Slot values carry their time index so that the delay can be read off.
  std::vector<half_t> halves(4);
  for (int h = 0; h < 4; ++h)
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 18; ++s)
        for (int k = 0; k < 32; ++k) halves[h][c][s][k] = 1000 + 18 * h + s + 0.25L * k + 100 * c;
  for (int h = 0; h < 4; ++h) {
    half_t expected;
    std::memcpy(expected, halves[h], sizeof(half_t));
    subband_equalizer_filter_half(history.data(), halves_seen, halves[h], 2);
    for (int c = 0; c < 2; ++c)
      for (int s = 0; s < 18; ++s) {
        for (int k = 8; k < 32; ++k) EXPECT_EQ(halves[h][c][s][k], expected[c][s][k]);
        for (int k = 0; k < 8; ++k) {
          const long double undelayed = expected[c][s][k];
          const long double delayed = h >= 2 ? undelayed - 14 : undelayed;
          EXPECT_NEAR(static_cast<double>(halves[h][c][s][k]), static_cast<double>(delayed), 2e-3)
              << "half " << h << " slot " << s << " subband " << k;
        }
      }
  }
  EXPECT_EQ(halves_seen, 3u);
}

TEST(SubbandEqualizerFilter, HighSubbandsTakeTheirMeanGainAndMonoLeavesChannelOne) {
  const uint32_t hz[] = {11025};  // bins 0..255 low, 256.. high: a step at subband 16
  const float gain[] = {2.0f};
  subband_equalizer_design_tables(1, hz, gain);
  std::vector<long double> history(eq_history_values, 0.0L);
  uint32_t halves_seen = 0;
  half_t half;
  for (int c = 0; c < 2; ++c)
    for (int s = 0; s < 18; ++s)
      for (int k = 0; k < 32; ++k) half[c][s][k] = 1.5L;
  subband_equalizer_filter_half(history.data(), halves_seen, half, 1);
  EXPECT_EQ(half[0][5][20], 3.0L);
  EXPECT_EQ(half[1][5][20], 1.5L);  // channel 1 is not synthesised, so not equalised
}

TEST(LevelAnalyser, LevelsDecayAndSumBothChannels) {
  half_t half = {};
  int32_t levels[32];
  for (int32_t& l : levels) l = 1001;
  analyzer_update(half, 2, 32, levels);
  EXPECT_EQ(levels[0], 500);  // unsigned halving, then rounding
  analyzer_update(half, 2, 32, levels);
  EXPECT_EQ(levels[0], 250);
  half[0][3][4] = -0.5L;
  half[1][7][4] = 0.25L;
  analyzer_update(half, 2, 32, levels);
  EXPECT_EQ(levels[4], 5100 + 125);
  analyzer_update(half, 1, 32, levels);  // mono: channel 1 is not counted
  EXPECT_EQ(levels[4], 3400 + 5225 / 2);
}

TEST(LevelAnalyser, BandCountAboveThirtyTwoCountsAsThirtyTwo) {
  half_t half = {};
  int32_t levels[40];
  for (int32_t& l : levels) l = 7;
  analyzer_update(half, 2, 40, levels);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(levels[k], 3);
  for (int k = 32; k < 40; ++k) EXPECT_EQ(levels[k], 7) << "band " << k << " lies beyond the subbands";
}

TEST(LevelAnalyser, HugeValuesClampToTheSigned32BitRange) {
  half_t half = {};
  for (int s = 0; s < 18; ++s) half[0][s][0] = 1e30L;
  half[0][0][1] = std::nanl("");
  int32_t levels[2] = {0, 0};
  analyzer_update(half, 1, 2, levels);
  EXPECT_EQ(levels[0], INT32_MAX);
  EXPECT_EQ(levels[1], 0);
}

}  // namespace
