// The core in a process without the stand-in's BIOS area, as under a player that has none: an
// 80 x 25 screen and a timer that ticks 1193182 / 65536 times a second on the monotonic clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "bios_read.h"
#include "boundary/bios_area.h"
#include "tiles.h"

namespace {

using namespace zintaro::tiles;

TEST(BiosFallback, ScreenIs80By25) {
  EXPECT_EQ(bios_read_byte(BIOS_SCREEN_COLUMNS), 80);
  EXPECT_EQ(bios_read_byte(BIOS_SCREEN_LAST_ROW), 24);
  EXPECT_EQ(bios_read_byte(0x3FF), 0);
  EXPECT_EQ(bios_read_byte(0x500), 0);
  display_info info{};
  void* handle = tiles_init(&info);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(static_cast<tiles_state*>(handle)->columns, 80u);
  EXPECT_EQ(static_cast<tiles_state*>(handle)->rows, 25u);
  tiles_close(handle);
}

TEST(BiosFallback, TicksFollowTheMonotonicClock) {
  const struct {
    uint64_t nanoseconds;
    uint32_t ticks;
  } cases[] = {
      {0, 0},
      {54925000, 0},                      // just under one tick
      {54926000, 1},                      // 65536 / 1193182 s is 54925.4 microseconds
      {1000000000, 18},                   // 18.2 a second
      {3600000000000, 65543},             // an hour
      {1000000000000000000, 1026643267},  // about 31 years, past 32 bits
  };
  for (const auto& c : cases) EXPECT_EQ(bios_ticks_in(c.nanoseconds), c.ticks) << c.nanoseconds;
  const uint8_t hour_bytes[4] = {0x07, 0x00, 0x01, 0x00};  // little-endian 65543, 0x00010007
  for (uint32_t byte = 0; byte < 4; ++byte)
    EXPECT_EQ(bios_fallback_byte(BIOS_TIMER_TICKS + byte, 3600000000000), hour_bytes[byte]);

  const uint8_t before = bios_read_byte(BIOS_TIMER_TICKS);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  const uint8_t advanced = static_cast<uint8_t>(bios_read_byte(BIOS_TIMER_TICKS) - before);
  EXPECT_GE(advanced, 2);
  EXPECT_LE(advanced, 60);
}

}  // namespace
