// The deliverable's static description: the output module and its option table.
#include "common/writer_help.h"
#include "vorbis_options.h"
#include "vorbis_writer.h"

namespace zintaro::vorbis {

namespace {

// Kept by hand beside option_table and vorbis_bitrate_normalise: a changed option or default has
// to be changed here too. New lines go before the closing null.
const char* const option_lines[] = {
    " -oggv_br NUM  : set bitrate (48-480 at 44.1kHz)(def.:128)",
    " -oggv_enq NUM : set encoding quality instead of bitrate (0.0-1.0)",
    " -oggv_ccp     : use channel coupling (recommended/required for low bitrates)",
    " -oggv_cbr     : use constant bitrate (else VBR)(not recommended)",
    " -oggv_lpf KHZ : set lowpass filter (cut off high sounds)(ie: 16.5)",
    " -oggv_tn8     : disable UTF-8 tag-text encoding (enabled by default)",
    " -oggv_tcp CPNAME : set codepage to UTF-8 (default:ISO-8859-2)(see charmaps.h)",
    nullptr,
};

const writer_help_text help_text = {
    79, "OGGV : OGG Vorbis v1.1.2 (20050304) encoder output plugin (disk writer) v1.54.3", option_lines};

const module_entry output_entry = {MODULE_TYPE_OUTPUT, 0, "OGGV", MODULE_VERSION_OUTPUT, &output_table};
const module_entry options_entry = {MODULE_TYPE_OPTIONS, 0, nullptr, MODULE_VERSION_OPTIONS, option_table};

}  // namespace

void vorbis_writer_help() { writer_help(help_text); }

// The slots are filled by position, so swapping two functions of the same type would still
// compile. vorbis_writer_clear serves two slots and must suit both calls.
const output_module_table output_table = {
    "OGG",   0x51,
    nullptr, vorbis_writer_clear,
    vorbis_writer_clear, vorbis_writer_help,
    nullptr, nullptr,
    vorbis_writer_close, vorbis_writer_reopen,
    vorbis_writer_write, nullptr,
    {},
};

// vorbis_entry.cpp names this object, and a namespace-scope const is local to its file unless
// declared extern first, so that declaration must be visible here.
const module_descriptor descriptor = {ZINTARO_INTERFACE_VERSION, {&output_entry, &options_entry, nullptr}};

}  // namespace zintaro::vorbis
