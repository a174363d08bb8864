// The Quorril FLAC stream encoder: parameter block, working context, set-up, frames and close.
// One encoder_params serves one stream: quorril_encode_init once, quorril_encode_frame per
// block, quorril_encode_close once (also after a failed set-up).
#ifndef ZINTARO_ENC_LOSSLESS_ENCODE_H
#define ZINTARO_ENC_LOSSLESS_ENCODE_H

#include <cstdint>

#include "bitio.h"
#include "common/md5.h"
#include "lpc.h"
#include "rice.h"
#include "tag_list.h"

namespace zintaro::lossless {

inline constexpr int32_t MAX_CHANNELS = 8;
inline constexpr int32_t MAX_BLOCK_SIZE = 65535;
inline constexpr int32_t DEFAULT_PADDING_SIZE = 4096;
inline constexpr const char* VENDOR_TEXT = "Quorril 0.10";

enum subframe_type : int32_t {
  SUBFRAME_CONSTANT = 0,
  SUBFRAME_VERBATIM = 1,
  SUBFRAME_FIXED = 8,
  SUBFRAME_LPC = 32,
};

struct subframe_record {
  int32_t type;
  int32_t type_code;  // the 6-bit subframe header type
  int32_t order;
  int32_t sample_bits;  // one more than the stream's for a side channel
  int32_t coefs[LPC_MAX_ORDER];
  int32_t shift;
  int32_t samples[MAX_BLOCK_SIZE];
  int32_t residual[MAX_BLOCK_SIZE];  // constant value, verbatim copy, or warm-up then residuals
  rice_choice rice;
};

struct frame_record {
  int32_t block_size;
  int32_t block_size_code;
  int32_t block_size_extra;    // block_size - 1 for codes 6 and 7, else -1
  int32_t channel_assignment;  // 0 stands for the context's default_assignment
  subframe_record subframes[MAX_CHANNELS];
};

struct encoder_context {
  int32_t channels;
  int32_t default_assignment;
  int32_t sample_rate;
  int32_t rate_code;
  int32_t rate_extra;
  int32_t bits_per_sample;
  int32_t sample_size_code;
  int32_t total_samples;
  int32_t block_size;
  int32_t block_ms;
  int32_t max_lpc_order;
  int32_t lpc_precision;
  int32_t max_frame_size;
  int32_t order_method;
  int32_t stereo_method;
  int32_t padding_size;
  int32_t frame_number;
  frame_record frame;
  md5_context md5;
  bit_writer bw;
};

struct encoder_params {
  int32_t channels;
  int32_t sample_rate;
  int32_t bits_per_sample;
  int32_t total_samples;  // 0 = unknown
  int32_t compression_level;
  int32_t order_method;   // -1 = by level
  int32_t stereo_method;  // -1 = default (1)
  int32_t block_size;     // 0 = by level; before each frame, the samples per channel of that frame
  int32_t padding_size;   // -1 = default
  int32_t max_frame_size;
  int32_t max_lpc_order;  // -1 = by level
  uint8_t md5_digest[16];
  uint8_t* header_buffer;
  encoder_context* context;
  tag_list tags;
};

struct compression_level_row {
  int32_t order_method;
  int32_t block_ms;
  int32_t max_lpc_order;
};
inline constexpr int32_t MAX_COMPRESSION_LEVEL = 12;
extern const compression_level_row compression_levels[MAX_COMPRESSION_LEVEL + 1];

// Header length (> 0), 0 when the header buffer could not be allocated, -1 for a refused parameter.
int32_t quorril_encode_init(encoder_params* params);
int32_t select_blocksize(int32_t samplerate, int32_t block_ms);
// Upper bound of one frame: the longest header, one subframe header per channel, the CRC-16 and
// every channel verbatim (a side channel one bit wider).
int32_t frame_size_bound(int32_t block_size, int32_t channels);
// The frame's length in bytes, or -1.
int32_t quorril_encode_frame(encoder_params* params, uint8_t* output, const int16_t* samples);
void quorril_encode_close(encoder_params* params);

int32_t write_headers(encoder_context& context, const tag_list* tags, uint8_t* buffer);
int32_t write_streaminfo(encoder_context& context, uint8_t* buffer, bool last);
int32_t write_vorbis_comment(encoder_context& context, const tag_list* tags, uint8_t* buffer, bool last);
int32_t write_padding(encoder_context& context, uint8_t* buffer, bool last, int32_t size);

}  // namespace zintaro::lossless

#endif
