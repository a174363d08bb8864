// The "FLAC" disk writer: collects the player's 16-bit PCM into blocks, has the encoder turn
// each into a frame, and patches the total-sample count and MD5 into STREAMINFO at the end.
#ifndef ZINTARO_ENC_LOSSLESS_LOSSLESS_WRITER_H
#define ZINTARO_ENC_LOSSLESS_LOSSLESS_WRITER_H

#include <cstdint>

#include "boundary/writer.h"
#include "encode.h"

namespace zintaro::lossless {

struct lossless_writer_state {
  host_handle file;
  int32_t header_length;
  uint32_t samples_written;  // per channel, of every block handed to the encoder
  uint32_t block_capacity;   // samples (all channels) the PCM buffer holds: two blocks
  uint32_t samples_held;
  int16_t* pcm_buffer;
  uint8_t* frame_buffer;
  encoder_params parameters;
};

// The option variables the player fills from its command line.
extern int32_t flac_compression_level;  // -flac_c, 1..12 once an output opened
extern int32_t flac_no_conversion;      // -flac_tn8 sets it, -flac_tcp clears it
extern const char* flac_codepage_name;  // -flac_tcp NAME

extern const output_module_table lossless_output_table;
extern const option_row lossless_option_table[];

int32_t lossless_writer_clear(aui* output);
int32_t lossless_writer_reopen(aui* output);
int32_t lossless_writer_open(aui* output);
void lossless_writer_write(aui* output, const void* data, uint32_t bytes);
void lossless_writer_close(aui* output);
uint32_t lossless_writer_buffer_bytes(aui* output);
void lossless_writer_help();

// Samples per channel announced before anything is written: play time x rate, or 0 (unknown)
// when there is no play time or the product does not fit a signed 32-bit count.
int32_t estimated_total_samples(uint32_t play_time_s, uint32_t sample_rate);

}  // namespace zintaro::lossless

#endif
