// "BLACK": on every start the player's display control word goes to 0 and the player's display
// hook runs; there is no animation. One instance per deliverable.
#ifndef ZINTARO_SCOPE_DARK_DARK_H
#define ZINTARO_SCOPE_DARK_DARK_H

#include <cstdint>

#include "boundary/display.h"

namespace zintaro::dark {

extern const display_module_table dark_display_table;

// Keeps the record (replacing the one kept before) and returns the address where it is kept.
void* dark_init(display_info* info);
int32_t dark_start(void* handle);  // always 1
void dark_frame(void* handle);
void dark_stop(void* handle);
void dark_close(void* handle);

}  // namespace zintaro::dark

#endif
