// The other modules of the test plug-in: they exist to be found by the descriptor walk. The
// output module's help reports, through the kept service pointer, the runtime block it copied.
#include "test_modules.h"

#include <cstdio>

#include "boundary/plugin_entry.h"

namespace {

int32_t no_open(const filecb_table*, filecb_handle, const char*, infile_info*, uint32_t) { return MODULE_ERR_REJECTED; }
void no_close(const filecb_table*, filecb_handle, infile_info*) {}
int32_t no_read(const filecb_table*, filecb_handle, infile_info*) { return MODULE_ERR_NO_DATA; }
int32_t no_seek(const filecb_table*, filecb_handle, infile_info*, int32_t) { return -2; }

// Fills two slots of the output table. It writes the five clear fields and nothing else in the
// record, and reports 1.
int32_t clear_fields(aui* record) {
  record->clear_word_0 = record->clear_word_1 = 0;
  record->clear_byte_0 = record->clear_byte_1 = record->clear_byte_2 = 0;
  return 1;
}

// Sends one line through the host: "runtime " and then two uppercase hex digits for each byte of
// the copied block. Without services or a message function it returns silently.
void report_runtime_copy() {
  const host_service_table* services = zintaro::plugin::services;
  if (services == nullptr || services->host_message == nullptr) return;
  // The text needs 8 characters, two per block byte and a terminator, so the 16 leaves 7 bytes to
  // spare.
  char line[16 + 2 * HOST_RUNTIME_BLOCK_BYTES];
  int length = std::snprintf(line, sizeof line, "runtime ");
  // length is where the terminator stands, so each pair of digits overwrites the one before it;
  // the first byte goes to offset 8, and 0x0A is written as "0A".
  for (unsigned char byte : zintaro::plugin::runtime_copy)
    length += std::snprintf(line + length, sizeof line - static_cast<size_t>(length), "%02X", byte);
  services->host_message(line);
}

void no_close_output(aui*) {}
int32_t no_reopen(aui*) { return -1; }
void no_write(aui*, const void*, uint32_t) {}

int32_t mixer_init(mixer_info*, uint32_t) { return 0; }
void mixer_process(mixer_info*) {}
int32_t mixer_is_active(mixer_info*) { return 0; }
void mixer_set_value(mixer_info*, int32_t, int32_t) {}

// Option variables, one row for each flag combination the player knows.
int32_t switch_variable = 0;
int32_t integer_variable = 5;
float float_variable = 1.5f;
const char* text_variable = "default";
int32_t marker_variable = 0;
int32_t extra_integer = 0;
const char* extra_text = nullptr;
// Three option rows share this variable. Its starting bit 0x10 lies outside their values 1, 2 and
// 4, so all four together would read 0x17.
int32_t or_variable = 0x10;
float extra_float = 0.0f;

}  // namespace

// The extern declaration in the included header gives this const object external linkage; without
// it the table would be local to this file and the descriptor could not link to it.
const infile_module_table test_infile_table = {
    0x04050000u, nullptr, nullptr, no_open, no_close, no_read, no_seek, nullptr, nullptr, nullptr, nullptr,
    {"TST", "ZT1"},
};

const output_module_table test_output_table = {
    "TST", 0x51, nullptr, clear_fields, clear_fields, report_runtime_copy, nullptr, nullptr,
    no_close_output, no_reopen, no_write, nullptr, {},
};

// The table is handed on as a bare pointer with no length, so the row with the null name marks its
// end and has to stay last.
const option_row test_option_table[] = {
    {"t_switch", 0x000, &switch_variable, 7, nullptr},
    {"t_int", 0x101, &integer_variable, 0, nullptr},
    {"t_float", 0x104, &float_variable, 0, nullptr},
    {"t_text", 0x140, &text_variable, 0, nullptr},
    {"t_mark_int", 0x301, &marker_variable, 3, &extra_integer},
    {"t_mark_text", 0x340, &marker_variable, 4, &extra_text},
    {"t_or", 0x800, &or_variable, 0x01, nullptr},
    {"t_or_int", 0xB01, &or_variable, 0x02, &extra_integer},
    {"t_or_float", 0xB04, &or_variable, 0x04, &extra_float},
    {nullptr, 0, nullptr, 0, nullptr},
};

const mixer_module_table test_mixer_a_table = {
    "TestMixerA", "TMXA", nullptr, 0, -10, 10, 0, 1, mixer_init, mixer_process, mixer_process, mixer_is_active,
    mixer_set_value,
};

// Shares its functions with the first mixer, but leaves null the slot where that one passes
// mixer_process a second time.
const mixer_module_table test_mixer_b_table = {
    "TestMixerB", "TMXB", nullptr, 0, 0, 20, 10, 2, mixer_init, mixer_process, nullptr, mixer_is_active,
    mixer_set_value,
};
