// The "LAME" output module: MP3 files through libmp3lame, or the source's MP3 frames stored
// unchanged in pass-through mode.
#ifndef ZINTARO_ENC_LAYER3_WRITER_H
#define ZINTARO_ENC_LAYER3_WRITER_H

#include <cstdarg>
#include <cstdint>

#include "boundary/writer.h"
#include "layer3_state.h"

namespace zintaro::layer3 {

int32_t layer3_writer_clear(aui* output);
void layer3_writer_help();
int32_t layer3_writer_reopen(aui* output);
void layer3_writer_write(aui* output, const void* data, uint32_t bytes);
void layer3_writer_close(aui* output);
uint32_t layer3_writer_buffer_bytes(aui* output);

int32_t layer3_writer_open(aui* output);
// ID3 tags from the entry, when the switches or the player ask for them.
void mp3_id3_setup(layer3_writer_state& state, aui* output);
// The library's error, debug and message function: one host_message line per report.
void mp3_report_to_host(const char* format, va_list arguments);

extern const output_module_table output_table;
extern const module_descriptor descriptor;

}  // namespace zintaro::layer3

#endif
