// "TILES1": the text screen cut into 8 x 5 tiles, one of them empty, with a neighbour of the
// empty tile sliding into it one row or column of cells per frame. The player keeps drawing
// into a shadow of the screen, so the tiles carry its live output wherever they are.
#ifndef ZINTARO_SCOPE_TILES_TILES_H
#define ZINTARO_SCOPE_TILES_TILES_H

#include <cstdint>

#include "boundary/display.h"
#include "tiles_state.h"

namespace zintaro::tiles {

extern const display_module_table tiles_display_table;

// The display table's slots.
void* tiles_init(display_info* info);  // the handle, or null
int32_t tiles_start(void* handle);     // 1 when the visual runs, 0 when it cannot
void tiles_frame(void* handle);
void tiles_stop(void* handle);
void tiles_close(void* handle);

struct screen_size {
  uint32_t columns;
  uint32_t rows;
};
// Columns from 0x44A, rows from 0x484 plus one in 8 bits (so 0xFF there reads as 0 rows).
screen_size tiles_read_screen_size();

// The shadow (zeroed) and the cell table for a screen; on failure nothing stays allocated and
// the sizes are 0.
bool tiles_alloc(tiles_state& state, screen_size size);
void tiles_free_buffers(tiles_state& state);
// A new first gap in tile columns 0..6 and rows 0..3; every other cell shows its own shadow cell.
void tiles_setup(tiles_state& state);
// 0 for n below 1; else (rand() + a sum of timer-tick reads) mod n.
uint32_t tiles_random(int32_t n);
// One animation step: a new move when idle, else one more row or column of the move under way.
void tiles_step(tiles_state& state);
// The visible screen rebuilt from the cell table.
void tiles_compose(const tiles_state& state);

}  // namespace zintaro::tiles

#endif
