// The animation: the first gap, the random choice of each move, one row or column of cell
// pointers per frame, and the visible screen composed from them.
#include <cstdlib>
#include <cstring>

#include "bios_read.h"
#include "boundary/bios_area.h"
#include "tiles.h"

namespace zintaro::tiles {

namespace {

const uint8_t* blank(const tiles_state& state) { return reinterpret_cast<const uint8_t*>(&state.blank_cell); }

// The W entries of the cell table in a row, from the gap's first column.
const uint8_t** gap_row_entries(tiles_state& state, uint32_t row) {
  return state.cells + size_t{row} * state.columns + size_t{state.gap_column} * state.tile_width;
}

void fill_blank(tiles_state& state, const uint8_t** entries, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) entries[i] = blank(state);
}

// One row of a vertical move; false when there is no tile on that side of the gap.
bool step_vertical(tiles_state& state) {
  const uint32_t w = state.tile_width, h = state.tile_height, s = state.move_step, gy = state.gap_row;
  const size_t row_bytes = size_t{w} * sizeof *state.cells;
  if (state.move_direction < 0) {
    if (gy == 0) return false;
    for (uint32_t k = 0; k < h; ++k) {
      const uint32_t row = gy * h + s - k;  // bottom up: each row takes the one above it
      std::memcpy(gap_row_entries(state, row), gap_row_entries(state, row - 1), row_bytes);
    }
    fill_blank(state, gap_row_entries(state, gy * h + s - h), w);
  } else {
    if (gy == state.tiles_down - 1) return false;
    for (uint32_t k = 0; k < h; ++k) {
      const uint32_t row = (gy + 1) * h - s - 1 + k;  // top down: each row takes the one below it
      std::memcpy(gap_row_entries(state, row), gap_row_entries(state, row + 1), row_bytes);
    }
    fill_blank(state, gap_row_entries(state, (gy + 2) * h - s - 1), w);
  }
  return true;
}

// One column of a horizontal move, on every row of the gap's tile row.
bool step_horizontal(tiles_state& state) {
  const uint32_t w = state.tile_width, h = state.tile_height, s = state.move_step, gx = state.gap_column;
  const size_t row_bytes = size_t{w} * sizeof *state.cells;
  if (state.move_direction < 0 ? gx == 0 : gx == state.tiles_across - 1) return false;
  for (uint32_t row = state.gap_row * h; row < state.gap_row * h + h; ++row) {
    const uint8_t** line = state.cells + size_t{row} * state.columns;
    if (state.move_direction < 0) {
      const uint32_t column = (gx - 1) * w + s;
      std::memmove(line + column + 1, line + column, row_bytes);
      line[column] = blank(state);
    } else {
      const uint32_t column = (gx + 1) * w - s - 1;
      std::memmove(line + column, line + column + 1, row_bytes);
      line[column + w] = blank(state);
    }
  }
  return true;
}

}  // namespace

uint32_t tiles_random(int32_t n) {
  if (n < 1) return 0;
  const uint32_t times = bios_read_byte(BIOS_TIMER_TICKS) & 0x7F;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < times; ++i) sum += bios_read_byte(BIOS_TIMER_TICKS);
  return (static_cast<uint32_t>(std::rand()) + sum) % static_cast<uint32_t>(n);
}

void tiles_setup(tiles_state& state) {
  state.gap_column = tiles_random(static_cast<int32_t>(state.tiles_across) - 1);
  state.gap_row = tiles_random(static_cast<int32_t>(state.tiles_down) - 1);
  for (uint32_t i = 0; i < state.cell_count; ++i) state.cells[i] = state.shadow + size_t{i} * 2;
  for (uint32_t row = state.gap_row * state.tile_height; row < (state.gap_row + 1) * state.tile_height; ++row)
    fill_blank(state, gap_row_entries(state, row), state.tile_width);
}

void tiles_step(tiles_state& state) {
  if (state.move_direction == 0) {
    state.move_axis = tiles_random(100) < 50 ? axis_horizontal : axis_vertical;
    state.move_direction = tiles_random(100) < 50 ? -1 : 1;
    state.move_step = 0;
  }
  const bool vertical = state.move_axis == axis_vertical;
  if (!(vertical ? step_vertical(state) : step_horizontal(state))) {
    state.move_direction = 0;  // no tile on that side: the next frame draws a new move
    return;
  }
  // A move ends once its step reaches the tile size, never later.
  if (++state.move_step >= (vertical ? state.tile_height : state.tile_width)) {
    if (vertical)
      state.gap_row += static_cast<uint32_t>(state.move_direction);
    else
      state.gap_column += static_cast<uint32_t>(state.move_direction);
    state.move_direction = 0;
  }
}

void tiles_compose(const tiles_state& state) {
  for (uint32_t i = 0; i < state.cell_count; ++i) std::memcpy(state.screen + size_t{i} * 2, state.cells[i], 2);
}

void tiles_frame(void* handle) {
  tiles_state& state = *static_cast<tiles_state*>(handle);
  if (!state.running) return;
  tiles_step(state);
  tiles_compose(state);
}

}  // namespace zintaro::tiles
