// The core linked with an allocator that can be told to fail: a failed display_init leaves
// nothing allocated, and a failed growth at display_start leaves no buffer and no size behind,
// so that frames do nothing and a later start allocates anew instead of copying into nothing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "display_road/display_road.h"
#include "tiles.h"
#include "tiles_memory.h"
#include "tiles_watch.h"

namespace {

int allocations_before_failure = -1;  // -1: none fails
int blocks_held = 0;

}  // namespace

namespace zintaro::tiles {

void* tiles_allocate_zeroed(size_t count, size_t size) {
  if (allocations_before_failure == 0) return nullptr;
  if (allocations_before_failure > 0) --allocations_before_failure;
  void* block = std::calloc(count, size);
  if (block != nullptr) ++blocks_held;
  return block;
}

void tiles_release(void* block) {
  if (block != nullptr) --blocks_held;
  std::free(block);
}

}  // namespace zintaro::tiles

namespace {

using zhost::display_road;
using zintaro::tiles::tiles_display_table;
using zintaro::tiles::tiles_state;

struct allocations_fail_after {
  explicit allocations_fail_after(int count) { allocations_before_failure = count; }
  ~allocations_fail_after() { allocations_before_failure = -1; }
};

TEST(TilesMemory, FailedInitLeavesNothingAllocated) {
  for (int succeeding = 0; succeeding < 3; ++succeeding) {  // the state, the shadow, the cell table
    SCOPED_TRACE(succeeding);
    display_road road(tiles_display_table, 80, 25);
    allocations_fail_after failing(succeeding);
    EXPECT_FALSE(road.init());
    EXPECT_EQ(blocks_held, 0);
  }
}

TEST(TilesMemory, FailedGrowthLeavesNoBufferBehind) {
  for (int succeeding = 0; succeeding < 2; ++succeeding) {  // the shadow, the cell table
    SCOPED_TRACE(succeeding);
    display_road road(tiles_display_table, 40, 25);
    ASSERT_TRUE(road.init());
    ASSERT_TRUE(road.start());
    road.frame();
    road.stop();
    const auto& state = *static_cast<const tiles_state*>(road.handle());

    road.set_screen_size(132, 60);
    const std::vector<uint16_t> drawn = tiles_test::cell_words(road.player_screen(), 132 * 60);
    {
      allocations_fail_after failing(succeeding);
      EXPECT_FALSE(road.start());
    }
    EXPECT_EQ(road.info().text_screen, road.player_screen());
    EXPECT_EQ(state.shadow, nullptr);
    EXPECT_EQ(state.cells, nullptr);
    EXPECT_EQ(state.shadow_bytes, 0u);
    EXPECT_EQ(state.cell_count, 0u);
    road.frame();  // without a running start: nothing
    EXPECT_EQ(tiles_test::cell_words(road.player_screen(), 132 * 60), drawn);

    ASSERT_TRUE(road.start());  // allocates for the new size
    EXPECT_EQ(state.shadow_bytes, 132u * 60 * 2);
    for (int frame = 0; frame < 50; ++frame) road.frame();
    EXPECT_TRUE(road.guard_intact());
    road.close();
    EXPECT_EQ(blocks_held, 0);
  }
}

TEST(TilesMemory, FrameBeforeAnyStartDoesNothing) {
  display_road road(tiles_display_table, 80, 25);
  ASSERT_TRUE(road.init());
  const std::vector<uint16_t> drawn = tiles_test::cell_words(road.player_screen(), 80 * 25);
  road.frame();
  EXPECT_EQ(tiles_test::cell_words(road.player_screen(), 80 * 25), drawn);
  road.close();
  EXPECT_EQ(blocks_held, 0);
}

}  // namespace
