// The state of one "TILES1" visual: display_init allocates it zeroed and returns it as the
// player's handle.
#ifndef ZINTARO_SCOPE_TILES_TILES_STATE_H
#define ZINTARO_SCOPE_TILES_TILES_STATE_H

#include <cstdint>

#include "boundary/display.h"

namespace zintaro::tiles {

constexpr uint32_t tiles_across_count = 8;
constexpr uint32_t tiles_down_count = 5;
constexpr uint32_t blank_cell_word = 0x07000700;  // its first two bytes show character 0, attribute 0x07

enum move_axis : uint32_t { axis_vertical = 0, axis_horizontal = 1 };

struct tiles_state {
  uint8_t* screen;        // the visible screen: the text_screen that display_start found
  uint8_t* shadow;        // the player draws here while the visual runs; 2 bytes per cell
  uint32_t columns;
  uint32_t rows;
  uint32_t shadow_bytes;  // columns x rows x 2 when allocated
  const uint8_t** cells;  // per screen cell, the 2-byte cell shown there
  uint32_t cell_count;    // cells in use: columns x rows
  uint32_t tiles_across;
  uint32_t tiles_down;
  uint32_t tile_width;
  uint32_t tile_height;
  uint32_t gap_column;    // tile position of the empty tile
  uint32_t gap_row;
  uint32_t move_axis;
  int32_t move_direction;  // 0 idle; -1 the tile above or left of the gap moves; +1 below or right
  uint32_t move_step;      // rows or columns moved so far
  uint32_t blank_cell;
  display_info* display;
  uint32_t running;        // 1 while the last display_start returned 1
};

}  // namespace zintaro::tiles

#endif
