// tracker_read and the seeks: whole frames within pcm_block, the end of the module, the seek
// recorded by tracker_seek and carried out once by tracker_seek_apply, and the fraction rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "module_fixtures.h"
#include "tracker_player.h"

namespace {

using tracker_test::player;

TEST(TrackerRead, ABlockRendersWholeFramesWithinPcmBlock) {
  const struct {
    uint32_t block;
    uint32_t count;
  } cases[] = {{4096, 2048}, {4095, 2046}, {4, 2}, {3, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    player p(tracker_fixtures::s3m_file(), c.block);
    ASSERT_EQ(p.open(), MODULE_OK);
    EXPECT_EQ(p.read(), c.count ? MODULE_OK : MODULE_ERR_NO_DATA);
    EXPECT_EQ(p.audio.pcm_count, c.count);
    EXPECT_TRUE(p.guard_intact()) << "nothing written past pcm_block";
    p.close();
  }
}

TEST(TrackerRead, ReadingToTheEndEndsWithNoData) {
  player p(tracker_fixtures::mod_file());
  ASSERT_EQ(p.open(), MODULE_OK);
  uint64_t samples = 0;
  bool audible = false;
  int32_t result;
  while ((result = p.read()) == MODULE_OK) {
    samples += p.audio.pcm_count;
    for (uint8_t b : p.block()) audible |= b != 0;
  }
  EXPECT_EQ(result, MODULE_ERR_NO_DATA);
  EXPECT_EQ(p.audio.pcm_count, 0u);
  EXPECT_TRUE(audible);
  const double seconds = samples / 2 / 44100.0;
  EXPECT_NEAR(seconds, p.info.play_time_ms / 1000.0, 0.25);
  EXPECT_EQ(p.read(), MODULE_ERR_NO_DATA) << "and stays at the end";
  p.close();
}

TEST(TrackerSeek, BackToTheStartGivesTheFirstBlocksOnceMore) {
  player fresh(tracker_fixtures::xm_file());
  ASSERT_EQ(fresh.open(), MODULE_OK);
  ASSERT_EQ(fresh.read(), MODULE_OK);
  const std::vector<uint8_t> first = fresh.block();
  ASSERT_EQ(fresh.read(), MODULE_OK);
  const std::vector<uint8_t> second = fresh.block();
  fresh.close();

  player p(tracker_fixtures::xm_file());
  ASSERT_EQ(p.open(), MODULE_OK);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(p.read(), MODULE_OK);
  p.info.total_frames = p.info.play_time_ms;
  EXPECT_EQ(p.seek(0), 0);
  EXPECT_EQ(p.state().pending_seek_ms, 0);
  p.apply();
  EXPECT_EQ(p.state().pending_seek_ms, -1);
  ASSERT_EQ(p.read(), MODULE_OK);
  // The library's noise-reduction filter carries its last output across a seek into the first
  // frame; from the second frame on the block is the fresh one.
  const std::vector<uint8_t> again = p.block();
  ASSERT_EQ(again.size(), first.size());
  EXPECT_TRUE(std::equal(again.begin() + 4, again.end(), first.begin() + 4));
  p.apply();  // nothing pending: no jump back
  ASSERT_EQ(p.read(), MODULE_OK);
  EXPECT_EQ(p.block(), second);
  p.close();
}

TEST(TrackerSeek, TheTargetIsTheFractionOfThePlayTimeInDoubleAndClamped) {
  const struct {
    int32_t play_ms, total, frame, target;
  } cases[] = {
      {2000, 2000, 1000, 1000},
      {2000, 2000, 2000, 2000},
      {2000, 3, 1, 667},                                // rounded to nearest
      {2000000000, 1000000000, 999999999, 1999999998},  // the product needs more than 32 bits
      {1000, 1, INT32_MAX, INT32_MAX},                  // clamped
      {1000, 1, INT32_MIN, INT32_MIN},
      {2000, 2000, -100, -100},  // recorded, and kept by the apply
      {2000, 0, 500, -1},        // no scale: nothing recorded
      {2000, -4, 500, -1},
  };
  player p(tracker_fixtures::mod_file());
  ASSERT_EQ(p.open(), MODULE_OK);
  const int32_t play_ms = p.info.play_time_ms;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.play_ms << " x " << c.frame << " / " << c.total);
    p.state().pending_seek_ms = -1;
    p.info.play_time_ms = c.play_ms;
    p.info.total_frames = c.total;
    EXPECT_EQ(p.seek(c.frame), c.frame);
    EXPECT_EQ(p.state().pending_seek_ms, c.target);
    if (c.target < 0) {
      p.apply();
      EXPECT_EQ(p.state().pending_seek_ms, c.target) << "a negative target stays, without a seek";
    }
  }
  p.info.play_time_ms = play_ms;
  p.close();
}

}  // namespace
