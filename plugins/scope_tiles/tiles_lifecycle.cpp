// The visual's life: init allocates for the BIOS's screen, start takes the player's text
// screen over, close gives it back and frees everything.
#include <cstring>

#include "bios_read.h"
#include "boundary/bios_area.h"
#include "tiles.h"
#include "tiles_memory.h"

namespace zintaro::tiles {

namespace {

// Every tile has at least one cell: a smaller screen cannot run the visual.
bool tiles_fit(screen_size size) { return size.columns >= tiles_across_count && size.rows >= tiles_down_count; }

// The player's pointer back to its own buffer when it still points to our shadow.
void give_screen_back(tiles_state& state) {
  if (state.shadow != nullptr && state.display->text_screen == state.shadow) state.display->text_screen = state.screen;
}

}  // namespace

const display_module_table tiles_display_table = {tiles_init, tiles_close, tiles_start, tiles_stop, tiles_frame, 20};

screen_size tiles_read_screen_size() {
  return {bios_read_byte(BIOS_SCREEN_COLUMNS), static_cast<uint8_t>(bios_read_byte(BIOS_SCREEN_LAST_ROW) + 1)};
}

bool tiles_alloc(tiles_state& state, screen_size size) {
  const uint32_t cells = size.columns * size.rows;
  state.shadow_bytes = cells * 2;
  state.shadow = static_cast<uint8_t*>(tiles_allocate_zeroed(state.shadow_bytes, 1));
  state.cell_count = cells;
  state.cells = static_cast<const uint8_t**>(tiles_allocate_zeroed(cells, sizeof *state.cells));
  if (state.shadow != nullptr && state.cells != nullptr) return true;
  tiles_free_buffers(state);
  return false;
}

void tiles_free_buffers(tiles_state& state) {
  tiles_release(state.shadow);
  tiles_release(state.cells);
  state.shadow = nullptr;
  state.cells = nullptr;
  state.shadow_bytes = 0;
  state.cell_count = 0;
}

void* tiles_init(display_info* info) {
  auto* state = static_cast<tiles_state*>(tiles_allocate_zeroed(1, sizeof(tiles_state)));
  if (state == nullptr) return nullptr;
  state->display = info;
  const screen_size size = tiles_read_screen_size();
  state->columns = size.columns;
  state->rows = size.rows;
  if (size.columns != 0 && size.rows != 0 && tiles_alloc(*state, size)) {
    state->blank_cell = blank_cell_word;
    return state;
  }
  tiles_release(state);
  return nullptr;
}

int32_t tiles_start(void* handle) {
  tiles_state& state = *static_cast<tiles_state*>(handle);
  state.running = 0;
  const screen_size size = tiles_read_screen_size();
  if (size.columns == 0 || size.rows == 0) return 0;
  give_screen_back(state);
  if (!tiles_fit(size)) return 0;
  const uint32_t cells = size.columns * size.rows;
  if (cells * 2 > state.shadow_bytes) {
    tiles_free_buffers(state);
    if (!tiles_alloc(state, size)) return 0;
  }
  state.columns = size.columns;
  state.rows = size.rows;
  state.cell_count = cells;

  state.screen = state.display->text_screen;
  state.tiles_across = tiles_across_count;
  state.tiles_down = tiles_down_count;
  state.tile_width = size.columns / tiles_across_count;
  state.tile_height = size.rows / tiles_down_count;
  state.display->text_screen = state.shadow;
  std::memcpy(state.shadow, state.screen, size_t{cells} * 2);
  // A move left over from the last run would go on over the new gap and the new tile sizes.
  state.move_direction = 0;
  state.move_step = 0;
  tiles_setup(state);
  state.running = 1;
  return 1;
}

void tiles_stop(void*) {}

void tiles_close(void* handle) {
  if (handle == nullptr) return;
  tiles_state& state = *static_cast<tiles_state*>(handle);
  give_screen_back(state);
  tiles_free_buffers(state);
  tiles_release(&state);
}

}  // namespace zintaro::tiles
