// The only export: keeps the player's services, copies its runtime block.
#include "boundary/plugin_entry.h"
#include "hybrid_writer.h"

ZINTARO_PLUGIN_ENTRY(zintaro::hybrid::descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
