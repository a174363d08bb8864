// The deliverable's static description: the output module and its option table, and the usage.
#include "common/writer_help.h"
#include "hybrid_options.h"
#include "hybrid_writer.h"

namespace zintaro::hybrid {

namespace {

// The closing null is the list's only end mark, so new lines go before it.
const char* const option_lines[] = {
    " -wv_b NUM  : hybrid/lossy encoding (NUM = 2.0-23.9 or 24-9600)",
    " -wv_f      : fastest encoding (worse compression)",
    " -wv_h      : best compression (slower encoding)",
    " -wv_m      : add MD5 checksum",
    " -wv_x NUM  : extra encoding (NUM = 1-6)",
    nullptr,
};

const writer_help_text help_text = {79, "WAVP : WavPack v4.31 encoder output plugin (disk writer) v1.54", option_lines};

const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "WAVP", MODULE_VERSION_OUTPUT, &output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, option_table};

}  // namespace

void hybrid_writer_help() { writer_help(help_text); }

// Clear serves two slots and does no option work here, because hybrid_writer_open finishes the
// options itself. That open is reached only through hybrid_writer_reopen. The slot after write,
// where the AAC writer reports its buffer size, stays null.
const output_module_table output_table = {
    "WV",    0x51,
    nullptr, hybrid_writer_clear,
    hybrid_writer_clear, hybrid_writer_help,
    nullptr, nullptr,
    hybrid_writer_close, hybrid_writer_reopen,
    hybrid_writer_write, nullptr,
    {},
};

// The plugin entry takes this descriptor by name from another source file, so it needs the
// external linkage that its extern declaration gives.
const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&output_entry, &options_entry, nullptr}};

}  // namespace zintaro::hybrid
