// The only export: keeps the player's services, copies its runtime block.
#include "adts_writer.h"
#include "boundary/plugin_entry.h"

ZINTARO_PLUGIN_ENTRY(zintaro::adts::descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
