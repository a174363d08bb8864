// The deliverable's static description: the output module and its option table.
#include "adts_options.h"
#include "adts_writer.h"
#include "common/writer_help.h"

namespace zintaro::adts {

namespace {

// No count goes with these lines, so the null at the end marks where the list stops.
const char* const option_lines[] = {
    " -faac_qq NUM : quant quality (10-500)",
    " -faac_br NUM : ABR bitrate (64-170)",
    " -faac_co NUM : cut-off frequency (4000-22050)",
    " -faac_raw    : write RAW format (useless)",
    " -faac_obj OBJ: select object type (LC (default),Main,LTP)",
    " -faac_tns    : enable tns coding",
    " -faac_nms    : no mid/side coding",
    nullptr,
};

const writer_help_text help_text = {66, "FAAC : AAC audio encoder output plugin (disk writer) v1.54", option_lines};

// output_table is defined further down; its extern declaration in the header lets its address be
// taken here.
const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "FAAC", MODULE_VERSION_OUTPUT, &output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, option_table};

}  // namespace

void adts_writer_help() { writer_help(help_text); }

// The clear function fills two slots, so it can run more than once, which is why the bitrate
// scaling guards itself. adts_writer_open has no slot of its own: it is reached through
// adts_writer_reopen, which passes it to writer_reopen.
const output_module_table output_table = {
    "AAC",   0x55,
    nullptr, adts_writer_clear,
    adts_writer_clear, adts_writer_help,
    nullptr, nullptr,
    adts_writer_close, adts_writer_reopen,
    adts_writer_write, adts_writer_buffer_bytes,
    {},
};

const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&output_entry, &options_entry, nullptr}};

}  // namespace zintaro::adts
