// The plug-in's entry: one decoder module, "DecRfc6716". It keeps the player's services
// without calling through them.
#include "boundary/plugin_entry.h"
#include "rfc6716_module.h"

static const module_descriptor rfc6716_descriptor = {ZINTARO_INTERFACE_VERSION, {&rfc6716_module_entry, nullptr}};

ZINTARO_PLUGIN_ENTRY(rfc6716_descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
