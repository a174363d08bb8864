// The only export: the display module "TILES1". The entry keeps the player's services (the
// visual never calls them) and copies its runtime block.
#include "boundary/plugin_entry.h"
#include "tiles.h"

namespace {

const module_entry display_entry = {MODULE_TYPE_DISPLAY, 0, "TILES1", MODULE_VERSION_DISPLAY,
                                    &zintaro::tiles::tiles_display_table};

const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&display_entry, nullptr}};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
