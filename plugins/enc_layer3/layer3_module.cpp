// The deliverable's static description: the output module and its option table.
#include "common/writer_help.h"
#include "layer3_options.h"
#include "layer3_writer.h"

namespace zintaro::layer3 {

namespace {

// The null pointer ends the list. These texts are separate from option_table, so a switch added or
// changed there needs its line here too.
const char* const option_lines[] = {
    " -lame_b NUM  : set bitrate (32-320)(def.:128)",
    " -lame_q NUM  : set encoding quality (0-9)(0:best qual, 9:fastest encoding)",
    " -lame_v      : use VBR mode",
    " -lame_abr    : set average bitrate (VBR)",
    " -lame_m NUM  : channelmode (0-3)(stereo,ms,force,mono)",
    " -lame_id3v1  : write id3v1 footer",
    " -lame_id3v2  : write id3v2 header",
    nullptr,
};

const writer_help_text help_text = {
    78, "LAME : LAME v3.97 MP3 audio encoder output plugin (disk writer) v1.54.2", option_lines};

const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "LAME", MODULE_VERSION_OUTPUT, &output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, option_table};

}  // namespace

void layer3_writer_help() { writer_help(help_text); }

// The values are positional, so their order must follow output_module_table. layer3_writer_open
// has no slot: it is reached through layer3_writer_reopen, which hands it to writer_reopen along
// with the close.
const output_module_table output_table = {
    "MP3",   0x55,
    nullptr, layer3_writer_clear,
    layer3_writer_clear, layer3_writer_help,
    nullptr, nullptr,
    layer3_writer_close, layer3_writer_reopen,
    layer3_writer_write, layer3_writer_buffer_bytes,
    {},
};

// The null pointer ends the entry list, so a further entry goes ahead of it.
const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&output_entry, &options_entry, nullptr}};

}  // namespace zintaro::layer3
