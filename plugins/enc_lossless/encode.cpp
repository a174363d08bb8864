/*
 * Prepares an encoder context from the caller's parameters, writes the FLAC stream header and
 * releases both at the end. quorril_encode_init settles the stream parameters in the context
 * before it calls write_headers, because the metadata blocks read them from there. The blocks
 * share the context's bit writer, which is bound anew to each piece of the buffer it fills.
 * quorril_encode_close has to follow a failed set-up too, since the context stays in params.
 */
#include "encode.h"

#include <cstdlib>
#include <cstring>

#include "crc.h"

namespace zintaro::lossless {

// Defaults by level: order method and LPC order are taken from here only when the caller left them
// negative, while block_ms is read for every valid level.
const compression_level_row compression_levels[MAX_COMPRESSION_LEVEL + 1] = {
    {0, 24, 0},   {0, 24, 4},   {1, 24, 4},   {1, 47, 5},   {1, 93, 6},   {1, 105, 8},  {2, 105, 8},
    {3, 105, 8},  {3, 105, 12}, {4, 105, 12}, {5, 105, 12}, {4, 105, 32}, {5, 105, 32},
};

namespace {

constexpr int32_t block_size_list[] = {192, 256, 512, 576, 1024, 1152, 2048, 2304, 4096, 4608, 8192, 16384};

struct rate_code_row {
  int32_t rate;
  int32_t code;
};
constexpr rate_code_row rate_codes[] = {{8000, 4},  {16000, 5}, {22050, 6}, {24000, 7},
                                        {32000, 8}, {44100, 9}, {48000, 10}, {96000, 11}};

struct sample_size_row {
  int32_t bits;
  int32_t code;
};
constexpr sample_size_row sample_sizes[] = {{8, 1}, {12, 2}, {16, 4}, {20, 5}, {24, 6}};

bool valid_level(int32_t level) { return level >= 0 && level <= MAX_COMPRESSION_LEVEL; }

bool set_rate(encoder_context& context, int32_t rate) {
  if (rate < 1) return false;
  context.sample_rate = rate;
  context.rate_extra = 0;
  for (const rate_code_row& row : rate_codes) {
    if (row.rate == rate) {
      context.rate_code = row.code;
      return true;
    }
  }
  // A rate outside the table needs an extra value, tried in kHz, then tens of Hz, then Hz: 64000
  // gives code 12 with 64, 88200 code 14 with 8820, 11025 code 13 with 11025. The limits keep it
  // within 8 bits for kHz and 16 bits for the others.
  if (rate % 1000 == 0 && rate < 255000) {
    context.rate_code = 12;
    context.rate_extra = rate / 1000;
  } else if (rate % 10 == 0 && rate < 655350) {
    context.rate_code = 14;
    context.rate_extra = rate / 10;
  } else if (rate < 65535) {
    context.rate_code = 13;
    context.rate_extra = rate;
  } else {
    return false;
  }
  return true;
}

bool set_sample_size(encoder_context& context, int32_t bits) {
  if (bits == 0) return false;
  for (const sample_size_row& row : sample_sizes) {
    if (row.bits == bits) {
      // The table knows more sizes than are accepted: 12, 20 and 24 bits are refused here.
      // frame_size_bound counts on 16 as the maximum.
      if (bits != 8 && bits != 16) return false;
      context.bits_per_sample = bits;
      context.sample_size_code = row.code;
      return true;
    }
  }
  return false;
}

int32_t precision_for_block(int32_t block_size) {
  if (block_size <= 192) return 7;
  if (block_size <= 384) return 8;
  if (block_size <= 576) return 9;
  if (block_size <= 1152) return 10;
  if (block_size <= 2304) return 11;
  if (block_size <= 4608) return 12;
  if (block_size <= 8192) return 13;
  if (block_size <= 16384) return 14;
  return 15;
}

void put_le32(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
  at[2] = static_cast<uint8_t>(value >> 16);
  at[3] = static_cast<uint8_t>(value >> 24);
}

// The three fields make exactly one 32-bit word. The length leaves out these 4 header bytes and
// must fit 24 bits.
void write_block_header(bit_writer& bw, uint8_t* buffer, bool last, uint32_t type, uint32_t length) {
  bitwriter_start(bw, buffer, 4);
  bitwriter_writebits(bw, 1, last ? 1u : 0u);
  bitwriter_writebits(bw, 7, type);
  bitwriter_writebits(bw, 24, length);
  bitwriter_align(bw);
}

}  // namespace

int32_t select_blocksize(int32_t samplerate, int32_t block_ms) {
  const int64_t target = static_cast<int64_t>(samplerate) * block_ms / 1000;
  // The list must stay ascending, since the last size not above the target wins: 44100 Hz at 105
  // ms gives 4630 samples and so 4608. A target below 192 still yields 192.
  int32_t chosen = block_size_list[0];
  for (int32_t size : block_size_list) {
    if (size <= target) chosen = size;
  }
  return chosen;
}

int32_t frame_size_bound(int32_t block_size, int32_t channels) {
  // The side channel is a difference of two 16-bit channels and needs one bit more per sample. A
  // stereo block of 4096 takes 4096 x 33 bits = 16896 bytes, plus 19 = 16915.
  const int64_t side_bit = channels == 2 ? 1 : 0;
  const int64_t body_bits = static_cast<int64_t>(block_size) * (16 * channels + side_bit);
  return static_cast<int32_t>(17 + channels + (body_bits + 7) / 8);
}

// Returns the header length, -1 for refused parameters or a missing context, and 0 when the header
// buffer cannot be allocated. Defaults chosen for open settings are written back to params.
int32_t quorril_encode_init(encoder_params* params) {
  if (params == nullptr) return -1;
  auto* context = static_cast<encoder_context*>(std::calloc(1, sizeof(encoder_context)));
  params->context = context;
  if (context == nullptr) return -1;

  if (params->channels < 1 || params->channels > MAX_CHANNELS) return -1;
  context->channels = params->channels;
  context->default_assignment = params->channels - 1;
  if (!set_rate(*context, params->sample_rate)) return -1;
  if (!set_sample_size(*context, params->bits_per_sample)) return -1;
  context->total_samples = params->total_samples;

  const int32_t level = params->compression_level;
  if (params->order_method < 0) {
    if (!valid_level(level)) return -1;
    params->order_method = compression_levels[level].order_method;
  } else if (params->order_method > 5) {
    return -1;
  }
  context->order_method = params->order_method;

  if (params->channels == 2) {
    if (params->stereo_method < 0) params->stereo_method = 1;
    if (params->stereo_method > 1) return -1;
    context->stereo_method = params->stereo_method;
  }

  // A level out of range passes when order method and LPC order are given explicitly; block_ms is
  // then 0, and a block size left at 0 becomes 192.
  context->block_ms = valid_level(level) ? compression_levels[level].block_ms : 0;
  if (params->block_size == 0) params->block_size = select_blocksize(params->sample_rate, context->block_ms);
  if (params->block_size < 16 || params->block_size > MAX_BLOCK_SIZE) return -1;
  context->block_size = params->block_size;

  if (params->max_lpc_order < 0) {
    if (!valid_level(level)) return -1;
    params->max_lpc_order = compression_levels[level].max_lpc_order;
  } else if (params->max_lpc_order > LPC_MAX_ORDER) {
    return -1;
  }
  context->max_lpc_order = params->max_lpc_order;
  context->lpc_precision = precision_for_block(context->block_size);

  context->max_frame_size = frame_size_bound(context->block_size, context->channels);
  params->max_frame_size = context->max_frame_size;

  if (params->padding_size < 0) params->padding_size = DEFAULT_PADDING_SIZE;
  // The padding length has to fit the 24-bit field of its block header.
  if (params->padding_size >= (1 << 24)) return -1;
  context->padding_size = params->padding_size;

  // The fixed parts take 58 bytes: marker 4, streaminfo 38, two more block headers 8, vendor
  // length and tag count 8. That leaves 966 of the 1024 for VENDOR_TEXT. Each tag adds a 4-byte
  // length, and total_bytes must cover the sum of the tag lengths.
  const size_t header_bytes = 1024 + 4 * size_t{params->tags.count} + params->tags.total_bytes +
                              static_cast<size_t>(params->padding_size);
  params->header_buffer = static_cast<uint8_t*>(std::calloc(header_bytes, 1));
  int32_t header_length = 0;
  if (params->header_buffer != nullptr) header_length = write_headers(*context, &params->tags, params->header_buffer);

  context->frame_number = 0;
  crc_tables_init();
  md5_init(&context->md5);
  return header_length;
}

int32_t write_streaminfo(encoder_context& context, uint8_t* buffer, bool last) {
  // The bit fields below fill 18 of the 34 body bytes; the other 16 get their zeros from here.
  std::memset(buffer, 0, 38);
  bit_writer& bw = context.bw;
  write_block_header(bw, buffer, last, 0, 34);
  bitwriter_start(bw, buffer + 4, 34);
  bitwriter_writebits(bw, 16, static_cast<uint32_t>(context.block_size));
  bitwriter_writebits(bw, 16, static_cast<uint32_t>(context.block_size));
  bitwriter_writebits(bw, 24, 0);
  bitwriter_writebits(bw, 24, static_cast<uint32_t>(context.max_frame_size));
  bitwriter_writebits(bw, 20, static_cast<uint32_t>(context.sample_rate));
  bitwriter_writebits(bw, 3, static_cast<uint32_t>(context.channels - 1));
  bitwriter_writebits(bw, 5, static_cast<uint32_t>(context.bits_per_sample - 1));
  // The sample count field is 36 bits wide, and its top four are written as zero.
  bitwriter_writebits(bw, 4, 0);
  bitwriter_writebits(bw, 32, static_cast<uint32_t>(context.total_samples));
  bitwriter_align(bw);  // the 16 MD5 bytes stay zero
  return 38;
}

// Lengths in the body are little-endian, unlike the block header. The body is written first,
// because the header needs its length, known only once the tags are copied. Null tags give an
// empty list.
int32_t write_vorbis_comment(encoder_context& context, const tag_list* tags, uint8_t* buffer, bool last) {
  const uint32_t vendor_length = static_cast<uint32_t>(std::strlen(VENDOR_TEXT));
  const uint32_t count = tags != nullptr ? tags->count : 0;
  uint8_t* at = buffer + 4;
  put_le32(at, vendor_length);
  at += 4;
  std::memcpy(at, VENDOR_TEXT, vendor_length);
  at += vendor_length;
  put_le32(at, count);
  at += 4;
  for (uint32_t i = 0; i < count; ++i) {
    put_le32(at, tags->lengths[i]);
    at += 4;
    if (tags->lengths[i] != 0) std::memcpy(at, tags->texts[i], tags->lengths[i]);
    at += tags->lengths[i];
  }
  const uint32_t length = static_cast<uint32_t>(at - buffer) - 4;
  write_block_header(context.bw, buffer, last, 4, length);
  return static_cast<int32_t>(length) + 4;
}

int32_t write_padding(encoder_context& context, uint8_t* buffer, bool last, int32_t size) {
  write_block_header(context.bw, buffer, last, 1, static_cast<uint32_t>(size));
  std::memset(buffer + 4, 0, static_cast<size_t>(size));
  return 4 + size;
}

int32_t write_headers(encoder_context& context, const tag_list* tags, uint8_t* buffer) {
  std::memcpy(buffer, "fLaC", 4);
  int32_t length = 4;
  length += write_streaminfo(context, buffer + length, false);
  // Exactly one block may carry the last flag: the padding if there is any, otherwise the comment
  // block.
  const bool padded = context.padding_size > 0;
  length += write_vorbis_comment(context, tags, buffer + length, !padded);
  if (padded) length += write_padding(context, buffer + length, true, context.padding_size);
  return length;
}

void quorril_encode_close(encoder_params* params) {
  if (params == nullptr) return;
  if (params->context != nullptr) {
    // The digest has to be taken before the context that holds the MD5 state is freed. Clearing
    // both pointers makes a second call skip this branch.
    md5_final(params->md5_digest, &params->context->md5);
    std::free(params->header_buffer);
    params->header_buffer = nullptr;
    std::free(params->context);
    params->context = nullptr;
  }
  // The tag texts go too when the context never came to be, so a failed set-up leaks nothing.
  tag_list_free_texts(params->tags);
}

}  // namespace zintaro::lossless
