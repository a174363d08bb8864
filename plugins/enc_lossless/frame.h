// One FLAC frame: header with CRC-8, one subframe per channel, footer with CRC-16.
#ifndef ZINTARO_ENC_LOSSLESS_FRAME_H
#define ZINTARO_ENC_LOSSLESS_FRAME_H

#include <cstdint>

namespace zintaro::lossless {

struct bit_writer;
struct encoder_context;

// False for a block size outside 0..65535 (0 takes the size the block duration selects).
bool init_frame(encoder_context& context);
// Every channel's subframe; a channel that no predictor can code goes out verbatim, so a frame
// is never lost.
void choose_subframes(encoder_context& context);
void write_utf8_number(bit_writer& bw, uint32_t value);
void write_frame_header(encoder_context& context);
void output_subframes(encoder_context& context);
void output_frame_footer(encoder_context& context);

}  // namespace zintaro::lossless

#endif
