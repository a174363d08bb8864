// "TILES1" loaded the way the player loads it, driven over the stand-in's text screen and BIOS
// area: the descriptor, the animation's invariants frame by frame at several screen sizes and
// timer ticks, the handover of the player's text_screen pointer, the first gap's place, and
// screens that are too small or change size between runs.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "display_road/display_road.h"
#include "loader/plugin_library.h"
#include "services/simulated_bios_area.h"
#include "tiles_state.h"
#include "tiles_watch.h"

namespace {

using namespace zhost;
using tiles_test::cell_words;
using tiles_test::tiles_watch;
using zintaro::tiles::tiles_state;

const plugin_library& tiles_library() {
  static const std::unique_ptr<plugin_library> library = [] {
    std::string error;
    auto loaded = plugin_library::load(ZINTARO_PLUGIN_DIR "/scope_tiles.so", &error);
    if (!loaded) ADD_FAILURE() << error;
    return loaded;
  }();
  return *library;
}

const display_module_table& tiles_table() {
  return *static_cast<const display_module_table*>(tiles_library().find(MODULE_TYPE_DISPLAY)->entry->module_table);
}

const tiles_state& state_of(const display_road& road) { return *static_cast<const tiles_state*>(road.handle()); }

// The player's screen with a value of its own in every cell (never 0x0700).
void fill_unique(display_road& road) {
  for (unsigned i = 0; i < road.columns() * road.rows(); ++i) {
    road.player_screen()[2 * i] = static_cast<uint8_t>(i);
    road.player_screen()[2 * i + 1] = static_cast<uint8_t>(0x80 | i >> 8);
  }
}

std::vector<uint16_t> visible(display_road& road) {
  return cell_words(road.player_screen(), size_t{road.columns()} * road.rows());
}

void draw(uint8_t* screen, unsigned index, uint16_t value) {
  screen[2 * index] = static_cast<uint8_t>(value);
  screen[2 * index + 1] = static_cast<uint8_t>(value >> 8);
}

// Runs `frames` frames over a started road and checks each one. Now and then the player draws
// a new value into a cell of the shadow; the tick advances at 18.2 Hz from `first_tick`, or
// stays there when `frozen`.
tiles_test::move_counts run_checked(display_road& road, unsigned frames, uint32_t first_tick, bool frozen) {
  tiles_watch watch(road.columns(), road.rows(), cell_words(road.drawing_screen(), size_t{road.columns()} * road.rows()));
  const unsigned cells = road.columns() * road.rows();
  uint32_t writer = 12345;
  for (unsigned frame = 1; frame <= frames && !watch.failed(); ++frame) {
    bios_set_ticks(frozen ? first_tick : first_tick + bios_ticks_at_frame(frame, 20));
    if (frame % 3 == 0) {
      writer = writer * 1103515245u + 12345u;
      const unsigned index = writer % cells;
      const uint16_t value = static_cast<uint16_t>((watch.shadow()[index] & 0x8000 ? 0x4000 : 0x8000) | index);
      draw(road.drawing_screen(), index, value);
      watch.player_writes(index, value);
    }
    const int gap_before = watch.gap();
    const tiles_state before = state_of(road);
    road.frame();
    const bool idle = watch.check_frame(visible(road));
    const tiles_state& state = state_of(road);
    EXPECT_EQ(idle, state.move_direction == 0) << "frame " << frame;
    if (!idle || watch.failed()) continue;
    // The gap on the screen is the state's, and a move that ends took it toward its direction:
    // -1 moves the tile above or to the left in, so the gap goes up or left.
    EXPECT_EQ(watch.gap(), static_cast<int>(state.gap_row * 8 + state.gap_column)) << "frame " << frame;
    if (gap_before != tiles_test::no_tile && watch.gap() != gap_before) {
      const int slot_step = before.move_axis == zintaro::tiles::axis_vertical ? 8 : 1;
      EXPECT_EQ(watch.gap() - gap_before, before.move_direction * slot_step) << "frame " << frame;
    }
  }
  EXPECT_TRUE(road.guard_intact());
  return watch.moves();
}

TEST(TilesPlugin, DescriptorOffersTheDisplayModule) {
  const plugin_library& library = tiles_library();
  EXPECT_TRUE(library.problems().empty());
  EXPECT_EQ(library.descriptor()->interface_version, 0x150u);
  ASSERT_EQ(library.modules().size(), 1u);
  const module_entry& entry = *library.modules()[0].entry;
  EXPECT_EQ(entry.module_type, 0x340u);
  EXPECT_EQ(entry.type_version, 0x153u);
  EXPECT_STREQ(entry.module_name, "TILES1");
  const display_module_table& table = tiles_table();
  EXPECT_TRUE(table.display_init && table.display_close && table.display_start && table.display_stop &&
              table.display_frame);
  EXPECT_EQ(table.display_rate, 20u);
}

struct run_case {
  unsigned columns, rows;
  uint32_t first_tick;
  bool frozen;
};

TEST(TilesPlugin, EveryFrameKeepsTheTilesInvariants) {
  const run_case cases[] = {
      {80, 25, 0, false},          {80, 25, 0xFF, true},   {80, 50, 0x7F, false}, {80, 50, 0x80, true},
      {80, 43, 0x12345678, false}, {80, 43, 0, true},      {132, 60, 0, false},   {132, 60, 0x7F, true},
      {40, 25, 0xDEADBEEF, false}, {40, 25, 0x41, true},
  };
  for (const run_case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows) + " tick " + std::to_string(c.first_tick) +
                 (c.frozen ? " frozen" : ""));
    display_road road(tiles_table(), c.columns, c.rows);
    fill_unique(road);
    bios_set_ticks(c.first_tick);
    ASSERT_TRUE(road.init());
    ASSERT_TRUE(road.start());
    const tiles_state& state = state_of(road);
    EXPECT_EQ(state.tile_width, c.columns / 8);
    EXPECT_EQ(state.tile_height, c.rows / 5);
    const tiles_test::move_counts moves = run_checked(road, 3000, c.first_tick, c.frozen);
    EXPECT_GT(moves.vertical, 20u);
    EXPECT_GT(moves.horizontal, 20u);
    EXPECT_GT(moves.dropped, 0u);
    road.stop();
    road.close();
    EXPECT_EQ(road.info().text_screen, road.player_screen());
  }
}

TEST(TilesPlugin, TextScreenPointerIsTakenAndGivenBack) {
  display_road road(tiles_table(), 80, 25);
  fill_unique(road);
  const std::vector<uint16_t> drawn = visible(road);
  ASSERT_TRUE(road.init());
  EXPECT_EQ(road.info().text_screen, road.player_screen());  // init takes nothing yet
  ASSERT_TRUE(road.start());
  const tiles_state& state = state_of(road);
  EXPECT_EQ(road.info().text_screen, state.shadow);
  EXPECT_EQ(state.screen, road.player_screen());
  EXPECT_EQ(cell_words(state.shadow, 80 * 25), drawn);
  for (int frame = 0; frame < 37; ++frame) road.frame();
  road.stop();

  // A second start gives the pointer back before it takes the screen again: the shadow is a
  // copy of what is visible now, not of itself.
  const std::vector<uint16_t> shown = visible(road);
  ASSERT_TRUE(road.start());
  EXPECT_EQ(state.screen, road.player_screen());
  EXPECT_EQ(road.info().text_screen, state.shadow);
  EXPECT_EQ(cell_words(state.shadow, 80 * 25), shown);
  road.frame();
  road.stop();
  road.close();
  EXPECT_EQ(road.info().text_screen, road.player_screen());
  tiles_table().display_close(nullptr);
}

TEST(TilesPlugin, InitRefusesAScreenWithoutColumnsOrRows) {
  for (const auto& [columns, rows] : {std::pair{0u, 25u}, {80u, 0u}, {0u, 0u}}) {
    display_road road(tiles_table(), columns, rows);  // rows 0 puts 0xFF at 0x484
    EXPECT_FALSE(road.init()) << columns << "x" << rows;
    EXPECT_EQ(road.info().text_screen, road.player_screen());
  }
}

TEST(TilesPlugin, FirstGapNeverLiesInTheLastTileColumnOrRow) {
  display_road road(tiles_table(), 80, 25);
  ASSERT_TRUE(road.init());
  std::set<uint32_t> columns, rows;
  for (uint32_t start = 0; start < 600; ++start) {
    bios_set_ticks(start * 37);
    ASSERT_TRUE(road.start());
    columns.insert(state_of(road).gap_column);
    rows.insert(state_of(road).gap_row);
    road.stop();
  }
  EXPECT_EQ(columns, (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(rows, (std::set<uint32_t>{0, 1, 2, 3}));
}

// Below 8 x 5 a tile would have no cells: start refuses, the player keeps its own screen and a
// frame changes nothing.
TEST(TilesPlugin, ScreensTooSmallForTilesDoNotStart) {
  for (const auto& [columns, rows] : {std::pair{7u, 25u}, {80u, 4u}, {7u, 4u}, {1u, 1u}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    display_road road(tiles_table(), columns, rows);
    fill_unique(road);
    const std::vector<uint16_t> drawn = visible(road);
    ASSERT_TRUE(road.init());
    EXPECT_FALSE(road.start());
    EXPECT_EQ(road.info().text_screen, road.player_screen());
    road.frame();
    EXPECT_EQ(visible(road), drawn);
    EXPECT_TRUE(road.guard_intact());
  }
  // A screen that shrinks below the tiles after a run: the pointer comes back at the refused start.
  display_road road(tiles_table(), 80, 25);
  ASSERT_TRUE(road.init());
  ASSERT_TRUE(road.start());
  road.frame();
  road.stop();
  road.set_screen_size(6, 25);
  EXPECT_FALSE(road.start());
  EXPECT_EQ(road.info().text_screen, road.player_screen());
  road.frame();
  EXPECT_TRUE(road.guard_intact());
}

// Frames until a move is half-way, then stop.
void stop_half_way(display_road& road) {
  for (int frame = 0; frame < 1000; ++frame) {
    road.frame();
    const tiles_state& state = state_of(road);
    const uint32_t length = state.move_axis == zintaro::tiles::axis_vertical ? state.tile_height : state.tile_width;
    if (state.move_direction != 0 && state.move_step * 2 >= length && state.move_step < length) break;
  }
  ASSERT_NE(state_of(road).move_direction, 0);
  road.stop();
}

// A move under way at stop does not go on over the next start's gap and tile sizes.
TEST(TilesPlugin, ScreenShrinksAndGrowsBetweenRunsWithAMoveHalfWay) {
  display_road road(tiles_table(), 80, 50);
  fill_unique(road);
  ASSERT_TRUE(road.init());
  ASSERT_TRUE(road.start());
  stop_half_way(road);
  for (const auto& [columns, rows] : {std::pair{40u, 25u}, {132u, 60u}, {80u, 43u}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    road.set_screen_size(columns, rows);
    fill_unique(road);
    ASSERT_TRUE(road.start());
    EXPECT_EQ(state_of(road).move_direction, 0);
    EXPECT_EQ(state_of(road).move_step, 0u);
    run_checked(road, 400, 0x55, false);
    stop_half_way(road);
  }
  road.close();
  EXPECT_EQ(road.info().text_screen, road.player_screen());
  EXPECT_TRUE(road.guard_intact());
}

}  // namespace
