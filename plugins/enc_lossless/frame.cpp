/*
 * Turns one block of interleaved 16-bit samples into one FLAC frame. quorril_encode_frame drives
 * it: it settles the block size, hashes the input, splits it into per-channel arrays, lets the
 * stereo and subframe steps work on context.frame, then packs the result through context.bw. The
 * steps hand everything on through the encoder_context, so their order matters: init_frame comes
 * first because hashing and copying read the frame.block_size it sets. A frame that ends with
 * bw.eof set is packed once more with verbatim subframes.
 */
#include "frame.h"

#include <cstddef>

#include "crc.h"
#include "encode.h"
#include "rice.h"
#include "stereo.h"
#include "subframe.h"

namespace zintaro::lossless {

namespace {

// A block size with its own 4-bit header code; for these no explicit size follows in the header.
struct block_code_row {
  int32_t size;
  int32_t code;
};
constexpr block_code_row block_codes[] = {{192, 1},   {576, 2},   {1152, 3},  {2304, 4},
                                          {4608, 5},  {256, 8},   {512, 9},   {1024, 10},
                                          {2048, 11}, {4096, 12}, {8192, 13}, {16384, 14}};

// Takes the caller's interleaved input, because the stream's MD5 covers the samples as delivered
// and not the channel data the stereo step may have changed.
void update_md5(encoder_context& context, const int16_t* samples) {
  md5_update_samples(&context.md5, samples, static_cast<uint32_t>(context.channels),
                     static_cast<uint32_t>(context.frame.block_size));
}

// Widening to 32 bits leaves headroom for the stereo step: the difference of two 16-bit samples
// needs 17 bits.
void copy_samples(encoder_context& context, const int16_t* samples) {
  const int32_t channels = context.channels;
  const int32_t n = context.frame.block_size;
  if (channels == 2) {
    // The common case with its stride known, so that the loop vectorises.
    int32_t* left = context.frame.subframes[0].samples;
    int32_t* right = context.frame.subframes[1].samples;
    for (int32_t i = 0; i < n; ++i) {
      left[i] = samples[2 * static_cast<std::size_t>(i)];
      right[i] = samples[2 * static_cast<std::size_t>(i) + 1];
    }
    return;
  }
  for (int32_t c = 0; c < channels; ++c) {
    int32_t* out = context.frame.subframes[c].samples;
    const int16_t* in = samples + c;
    for (int32_t i = 0; i < n; ++i) out[i] = in[static_cast<std::size_t>(i) * static_cast<std::size_t>(channels)];
  }
}

// Starting the bit writer at output again drops what an earlier attempt wrote, so one buffer
// serves both tries.
void write_frame(encoder_context& context, uint8_t* output) {
  bitwriter_start(context.bw, output, context.max_frame_size);
  write_frame_header(context);
  output_subframes(context);
  output_frame_footer(context);
}

}  // namespace

bool init_frame(encoder_context& context) {
  frame_record& frame = context.frame;
  if (context.block_size < 0 || context.block_size > MAX_BLOCK_SIZE) return false;
  if (context.block_size == 0) context.block_size = select_blocksize(context.sample_rate, context.block_ms);
  frame.block_size = context.block_size;
  frame.block_size_extra = -1;
  // Codes 6 and 7 announce an explicit size, stored less one in 8 or 16 bits. A last block of 308
  // samples is not listed and gets code 7 with extra 307; 4096 is listed and gets code 12 with
  // extra -1.
  frame.block_size_code = frame.block_size <= 256 ? 6 : 7;
  bool listed = false;
  for (const block_code_row& row : block_codes) {
    if (row.size == frame.block_size) {
      frame.block_size_code = row.code;
      listed = true;
    }
  }
  if (!listed) frame.block_size_extra = frame.block_size - 1;
  // Set again for each frame, so that a side channel's extra bit does not carry over from the
  // frame before.
  for (int32_t c = 0; c < context.channels; ++c) frame.subframes[c].sample_bits = context.bits_per_sample;
  return true;
}

void choose_subframes(encoder_context& context) {
  for (int32_t c = 0; c < context.channels; ++c) {
    if (choose_subframe(context, c) < 0) subframe_to_verbatim(context, c);
  }
}

// UTF-8 pattern: the lead byte starts with as many one bits as there are bytes, and each following
// byte holds six bits after the marker 10. For 0x1234, bytes is 3, follow_bits 12 and lead_marker
// 0xE0, which gives E1 88 B4.
void write_utf8_number(bit_writer& bw, uint32_t value) {
  if (value < 0x80u) {
    bitwriter_writebits(bw, 8, value);
    return;
  }
  int32_t bytes = 2;
  if (value >= 0x800u) bytes = 3;
  if (value >= 0x10000u) bytes = 4;
  if (value >= 0x200000u) bytes = 5;
  if (value >= 0x4000000u) bytes = 6;
  const int32_t follow_bits = 6 * (bytes - 1);
  const uint32_t lead_marker = (0xFFu << (8 - bytes)) & 0xFFu;
  bitwriter_writebits(bw, 8, lead_marker | (value >> follow_bits));
  for (int32_t shift = follow_bits - 6; shift >= 0; shift -= 6) {
    bitwriter_writebits(bw, 8, 0x80u | ((value >> shift) & 0x3Fu));
  }
}

void write_frame_header(encoder_context& context) {
  bit_writer& bw = context.bw;
  const frame_record& frame = context.frame;
  // Sync code, then a reserved bit and the blocking-strategy bit, both 0. That strategy means a
  // fixed block size, so the number written below counts frames, not samples.
  bitwriter_writebits(bw, 16, 0xFFF8u);
  bitwriter_writebits(bw, 4, static_cast<uint32_t>(frame.block_size_code));
  bitwriter_writebits(bw, 4, static_cast<uint32_t>(context.rate_code));
  const int32_t assignment = frame.channel_assignment != 0 ? frame.channel_assignment : context.default_assignment;
  bitwriter_writebits(bw, 4, static_cast<uint32_t>(assignment));
  bitwriter_writebits(bw, 3, static_cast<uint32_t>(context.sample_size_code));
  bitwriter_writebits(bw, 1, 0);
  write_utf8_number(bw, static_cast<uint32_t>(context.frame_number));
  if (frame.block_size_extra >= 0) {
    bitwriter_writebits(bw, frame.block_size_extra < 256 ? 8 : 16, static_cast<uint32_t>(frame.block_size_extra));
  }
  if (context.rate_extra > 0) {
    bitwriter_writebits(bw, context.rate_code == 12 ? 8 : 16, static_cast<uint32_t>(context.rate_extra));
  }
  bitwriter_align(bw);
  // The CRC-8 covers the header from the sync code on, so it has to be the last header field.
  bitwriter_writebits(bw, 8, calc_crc8(bw.start, bitwriter_bytes_used(bw)));
}

void output_subframes(encoder_context& context) {
  bit_writer& bw = context.bw;
  const int32_t n = context.frame.block_size;
  for (int32_t c = 0; c < context.channels; ++c) {
    const subframe_record& sub = context.frame.subframes[c];
    bitwriter_writebits(bw, 1, 0);
    bitwriter_writebits(bw, 6, static_cast<uint32_t>(sub.type_code));
    bitwriter_writebits(bw, 1, 0);  // no wasted bits
    const int32_t bits = sub.sample_bits;
    switch (sub.type) {
      case SUBFRAME_CONSTANT:
        bitwriter_writebits_signed(bw, bits, sub.residual[0]);
        break;
      case SUBFRAME_VERBATIM:
        for (int32_t i = 0; i < n; ++i) bitwriter_writebits_signed(bw, bits, sub.residual[i]);
        break;
      case SUBFRAME_FIXED:
        // The first order entries are unpredicted warm-up samples at full width; a decoder needs
        // them before it can predict.
        for (int32_t i = 0; i < sub.order; ++i) bitwriter_writebits_signed(bw, bits, sub.residual[i]);
        output_residual(context, c);
        break;
      case SUBFRAME_LPC:
        for (int32_t i = 0; i < sub.order; ++i) bitwriter_writebits_signed(bw, bits, sub.residual[i]);
        // Precision goes out less one in four bits and the shift as a signed five-bit number, so
        // both must already fit those fields.
        bitwriter_writebits(bw, 4, static_cast<uint32_t>(context.lpc_precision - 1));
        bitwriter_writebits_signed(bw, 5, sub.shift);
        for (int32_t i = 0; i < sub.order; ++i) bitwriter_writebits_signed(bw, context.lpc_precision, sub.coefs[i]);
        output_residual(context, c);
        break;
      default:
        break;
    }
  }
}

void output_frame_footer(encoder_context& context) {
  bit_writer& bw = context.bw;
  // Subframes may end inside a byte; the CRC-16 is taken over whole bytes, header included.
  bitwriter_align(bw);
  bitwriter_writebits(bw, 16, calc_crc16(bw.start, bitwriter_bytes_used(bw)));
  bitwriter_align(bw);
}

int32_t quorril_encode_frame(encoder_params* params, uint8_t* output, const int16_t* samples) {
  if (params == nullptr || params->context == nullptr) return -1;
  encoder_context& context = *params->context;
  context.block_size = params->block_size;
  if (!init_frame(context)) return -1;
  params->block_size = context.block_size;

  update_md5(context, samples);
  copy_samples(context, samples);
  apply_stereo_mode(context);
  choose_subframes(context);

  write_frame(context, output);
  if (context.bw.eof != 0) {
    // Only the subframes change for the second try. The samples are already in the MD5 and must
    // not be added again.
    for (int32_t c = 0; c < context.channels; ++c) subframe_to_verbatim(context, c);
    write_frame(context, output);
    if (context.bw.eof != 0) return -1;
  }
  // Only a frame that is returned uses up a number, so the frames written are numbered without
  // gaps.
  context.frame_number += 1;
  return bitwriter_bytes_used(context.bw);
}

}  // namespace zintaro::lossless
