// The plug-in's entry: one decoder module, "DecCelp". It keeps the player's services without
// calling through them.
#include "boundary/plugin_entry.h"
#include "celp_module.h"

static const module_descriptor celp_descriptor = {ZINTARO_INTERFACE_VERSION, {&celp_module_entry, nullptr}};

ZINTARO_PLUGIN_ENTRY(celp_descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
