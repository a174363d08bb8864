// The plug-in's entry: one infile module, "SrcTracker". The service table is not needed; the
// runtime block is copied.
#include "boundary/plugin_entry.h"
#include "tracker_module.h"

static const module_descriptor tracker_descriptor = {ZINTARO_INTERFACE_VERSION, {&tracker_module_entry, nullptr}};

ZINTARO_PLUGIN_ENTRY(tracker_descriptor, ZINTARO_IGNORE_SERVICES, ZINTARO_COPY_RUNTIME)
