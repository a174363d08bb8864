// The only export: the display module "BLACK". The entry keeps the player's services, whose
// display hook every start calls, and takes no copy of the runtime block.
#include "boundary/plugin_entry.h"
#include "dark.h"

namespace {

const module_entry display_entry = {MODULE_TYPE_DISPLAY, 0, "BLACK", MODULE_VERSION_DISPLAY,
                                    &zintaro::dark::dark_display_table};

const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&display_entry, nullptr}};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_NO_RUNTIME_COPY)
