// The "FAAC" output module: AAC files in ADTS or raw frames through libfaac, from 32-bit
// floats at full scale ±32768.
#ifndef ZINTARO_ENC_ADTS_WRITER_H
#define ZINTARO_ENC_ADTS_WRITER_H

#include <cstdint>

#include "boundary/writer.h"

struct faacEncConfiguration;

namespace zintaro::adts {

// Private state of one open output, zero-filled at open.
struct adts_writer_state {
  host_handle file_handle;
  void* encoder;                 // libfaac's handle
  uint32_t input_samples;        // floats (all channels) that one encoder call takes
  uint32_t max_output_bytes;     // the most one encoder call produces
  faacEncConfiguration* config;  // the library's own record
  float* sample_buffer;          // room for three calls' worth
  uint32_t samples_held;
  uint8_t* output_buffer;        // max_output_bytes
  uint32_t frames_in;            // encoder calls that were handed music
  uint32_t frames_out;           // encoder calls that gave a frame back
};

int32_t adts_writer_clear(aui* output);
void adts_writer_help();
int32_t adts_writer_reopen(aui* output);
int32_t adts_writer_open(aui* output);
void adts_writer_write(aui* output, const void* data, uint32_t bytes);
void adts_writer_close(aui* output);
uint32_t adts_writer_buffer_bytes(aui* output);

extern const output_module_table output_table;
extern const module_descriptor descriptor;

}  // namespace zintaro::adts

#endif
