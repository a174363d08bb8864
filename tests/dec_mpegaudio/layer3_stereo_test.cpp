// Intensity stereo against hand-computed ratios: MPEG-1 positions tan(p pi / 12) / (1 + tan),
// MPEG-2 positions as powers of 2^-1/4 or 2^-1/2, the sqrt(2) of mid/side frames, the band where
// intensity starts, pre-emphasis taken out of the positions, and LSF positions past 15.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layer3.h"

namespace {

using ext = long double;

class Layer3Stereo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(decoder_tables_init(), 1); }
};

struct expected_pair {
  double left, right;
};

TEST_F(Layer3Stereo, LongBlocksTakeTheirRatiosFromTheBandAfterTheLastValue) {
  // MPEG-1 at 44100 Hz: channel 1's last value at index 100 lies in band 13 (90..109), so
  // intensity starts at band 14 (value 110).
  const double t15 = 0.2679491924311227, t30 = 0.5773502691896258;  // tan 15 and 30 degrees
  const uint8_t positions[7] = {0, 1, 3, 6, 7, 15, 2};            // bands 14..20 (21 takes 20's)
  const expected_pair ratio[7] = {{0, 1}, {t15 / (1 + t15), 1 / (1 + t15)}, {0.5, 0.5}, {1, 0},
                                  {-1, -1} /* unchanged */, {1, 1}, {t30 / (1 + t30), 1 / (1 + t30)}};
  for (const uint32_t ms : {0u, 1u}) {
    for (const uint32_t preflag : {0u, 1u}) {
      SCOPED_TRACE(testing::Message() << "mid/side " << ms << " preflag " << preflag);
      std::vector<ext> values(1152, 0);
      for (int i = 0; i < 576; ++i) values[i] = 2.0L;         // channel 0
      for (int i = 0; i <= 100; ++i) values[576 + i] = 0.5L;  // channel 1 below the bound
      uint8_t sf[39] = {};
      for (int b = 14; b <= 20; ++b) sf[b] = static_cast<uint8_t>(positions[b - 14] + (preflag ? pretab[b] : 0));
      granule_info record{};
      record.block_type = 0;
      record.long_limit = 100;
      record.preflag = preflag;
      layer3_intensity_stereo(values.data(), sf, record, 0, ms, 0);
      const double scale = ms ? std::sqrt(2.0) : 1.0;
      const int32_t* start = band_tables[0].long_start;
      for (int i = 0; i < 576; ++i) {
        double left = 2, right = i <= 100 ? 0.5 : 0;
        if (i >= start[14]) {
          int b = 14;
          while (start[b + 1] <= i) ++b;
          const expected_pair& r = ratio[(b < 21 ? b : 20) - 14];
          if (r.left >= 0) {
            const bool unit = r.left == 1 && r.right == 1;  // position 15: no sqrt(2)
            left = 2 * r.left * (unit ? 1 : scale);
            right = 2 * r.right * (unit ? 1 : scale);
          }
        }
        ASSERT_NEAR(static_cast<double>(values[i]), left, 1e-12) << i;
        ASSERT_NEAR(static_cast<double>(values[576 + i]), right, 1e-12) << i;
      }
    }
  }
}

TEST_F(Layer3Stereo, LsfPositionsArePowersOfTheIntensityScale) {
  // MPEG-2 at 22050 Hz, no channel-1 values at all: every band from 0 takes its position.
  struct position_case {
    uint8_t position;
    uint32_t scale;  // low bit of scalefac_compress
    double left, right;
  };
  const position_case cases[] = {
      {0, 0, 1, 1},
      {1, 0, std::pow(2.0, -0.25), 1},
      {2, 0, 1, std::pow(2.0, -0.25)},
      {5, 1, std::pow(2.0, -1.5), 1},
      {7, 0, 3, 0},                     // no intensity: left as it was, right stays 0
      {20, 0, 1, std::pow(2.0, -2.5)},  // past the 16 positions of a 4-bit factor
      {31, 1, std::pow(2.0, -8.0), 1},
  };
  for (const position_case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.position));
    std::vector<ext> values(1152, 0);
    for (int i = 0; i < 576; ++i) values[i] = 3.0L;
    uint8_t sf[39] = {};
    for (int b = 0; b < 21; ++b) sf[b] = c.position;
    granule_info record{};
    record.long_limit = -1;
    record.scalefac_compress = c.scale;
    layer3_intensity_stereo(values.data(), sf, record, 3, 0, 1);
    for (int i = 0; i < 576; i += 37) {
      const double left = c.position == 7 ? 3 : 3 * c.left, right = c.position == 7 ? 0 : 3 * c.right;
      ASSERT_NEAR(static_cast<double>(values[i]), left, 1e-12) << i;
      ASSERT_NEAR(static_cast<double>(values[576 + i]), right, 1e-12) << i;
    }
  }
}

TEST_F(Layer3Stereo, ShortBlocksStartAtEachWindowsOwnBand) {
  // MPEG-1 44100 Hz short block: window 0 has values up to band 4, window 1 none, window 2 up
  // to band 11 (band 12 then repeats band 11's position).
  std::vector<ext> values(1152, 0);
  for (int i = 0; i < 576; ++i) values[i] = 1.0L;
  uint8_t sf[39] = {};
  for (int b = 0; b < 12; ++b)
    for (int w = 0; w < 3; ++w) sf[3 * b + w] = static_cast<uint8_t>(w == 1 ? 3 : 0);  // 0: all right
  granule_info record{};
  record.block_type = 2;
  record.max_band[0] = 5;
  record.max_band[1] = 0;
  record.max_band[2] = 12;
  layer3_intensity_stereo(values.data(), sf, record, 0, 0, 0);
  const int32_t* start = band_tables[0].short_start;
  for (int i = 0; i < 576; ++i) {
    const int w = i % 3;
    int b = 0;
    while (start[b + 1] <= i - w) ++b;
    double left = 1, right = 0;
    if (w == 0 && b >= 5) left = 0, right = 1;
    if (w == 1) left = 0.5, right = 0.5;
    if (w == 2 && b == 12) left = 0, right = 1;  // band 11's position
    ASSERT_NEAR(static_cast<double>(values[i]), left, 1e-12) << i;
    ASSERT_NEAR(static_cast<double>(values[576 + i]), right, 1e-12) << i;
  }
}

TEST_F(Layer3Stereo, ShortBandsAt8000HzFollowTheBlocksOwnTable) {
  // At 8000 Hz a mixed block's first short band (band 2) is lines 12..23 from value 36, while a
  // plain short block's band 2 is lines 16..23 from value 48: intensity from band 2 rewrites
  // exactly the values from there on, and channel 1's data below stays as it is.
  struct block_case {
    uint32_t mixed;
    int32_t first_rewritten;  // first value of band 2, window 0
  };
  const block_case cases[] = {{0, 48}, {1, 36}};
  const double left_ratio = std::pow(2.0, -0.25);  // position 1, intensity scale 0
  for (const block_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mixed " << c.mixed);
    std::vector<ext> values(1152, 0);
    for (int i = 0; i < 576; ++i) values[i] = 1.0L;
    for (int i = 0; i < c.first_rewritten; ++i) values[576 + i] = 0.5L;
    uint8_t sf[39];
    for (uint8_t& position : sf) position = 1;
    granule_info record{};
    record.block_type = 2;
    record.mixed_block_flag = c.mixed;
    record.max_band[0] = record.max_band[1] = record.max_band[2] = 2;
    record.long_limit = 3;  // mixed: all three long bands carry channel-1 values
    layer3_intensity_stereo(values.data(), sf, record, 8, 0, 1);
    for (int i = 0; i < 576; ++i) {
      const bool rewritten = i >= c.first_rewritten;
      ASSERT_NEAR(static_cast<double>(values[i]), rewritten ? left_ratio : 1, 1e-12) << i;
      ASSERT_NEAR(static_cast<double>(values[576 + i]), rewritten ? 1 : 0.5, 1e-12) << i;
    }
  }
}

}  // namespace
