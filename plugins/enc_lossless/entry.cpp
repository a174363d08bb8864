// The deliverable's one export: the "FLAC" output module and its option table.
#include "boundary/plugin_entry.h"
#include "lossless_writer.h"

namespace {

using zintaro::lossless::lossless_option_table;
using zintaro::lossless::lossless_output_table;

const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "FLAC", MODULE_VERSION_OUTPUT, &lossless_output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, lossless_option_table};

const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&output_entry, &options_entry, nullptr}};

}  // namespace

ZINTARO_PLUGIN_ENTRY(descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
