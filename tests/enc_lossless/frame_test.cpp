// Frame encoding: header codes, stereo decorrelation, and frames of every subframe type as the
// reference tool decodes and analyses them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitio.h"
#include "crc.h"
#include "encode.h"
#include "flac_tools.h"
#include "frame.h"
#include "stereo.h"

using namespace zintaro::lossless;
using namespace flac_test;

namespace {

// A parameter block already set up.
struct encoder_holder : params_holder {
  // The base constructor only fills the parameter block. quorril_encode_init must then return a
  // positive stream header length, and only after that may a test use p->context. The base
  // destructor closes and frees the block.
  explicit encoder_holder(int32_t channels = 2, int32_t rate = 44100, int32_t level = 5)
      : params_holder(channels, rate, level) {
    EXPECT_GT(quorril_encode_init(p), 0);
  }
  // The frame header alone, for a given block size and frame number.
  std::vector<uint8_t> header(int32_t block_size, int32_t frame_number) {
    // No samples are encoded here. init_frame needs the block size first, and the assignment is
    // set to 0 afterwards because no stereo choice runs. The frame number is written straight into
    // the context, so a test can reach numbers that would otherwise take millions of frames.
    encoder_context& c = *p->context;
    c.block_size = block_size;
    EXPECT_TRUE(init_frame(c));
    c.frame.channel_assignment = 0;
    c.frame_number = frame_number;
    // 32 bytes are ample: 4 fixed bytes, up to 6 for a 31-bit frame number, 2 each for the block
    // size and rate extras and 1 for the CRC-8 make 15 at most.
    std::vector<uint8_t> out(32);
    bitwriter_start(c.bw, out.data(), static_cast<int32_t>(out.size()));
    write_frame_header(c);
    // Cutting the buffer to the bytes written lets the callers check the header length as well as
    // its content.
    out.resize(static_cast<size_t>(bitwriter_bytes_used(c.bw)));
    return out;
  }
};

TEST(FrameHeader, DefaultStereoFrameZero) {
  encoder_holder h;
  const pcm input = make_mixed(2, 4608);
  std::vector<uint8_t> frame(static_cast<size_t>(h.p->max_frame_size));
  h.p->block_size = 4608;
  const int32_t length = quorril_encode_frame(h.p, frame.data(), input.samples.data());
  ASSERT_GT(length, 0);
  EXPECT_EQ(frame[0], 0xFF);
  // The 14 sync bits end in this byte; its last two bits are the reserved bit and the blocking
  // strategy, both 0, which means a fixed block size.
  EXPECT_EQ(frame[1], 0xF8);
  // High nibble 5 stands for 4608 samples (576 x 2^3), low nibble 9 for 44,100 Hz. Both have table
  // codes, so no extra bytes follow the frame number.
  EXPECT_EQ(frame[2], 0x59);
  // Sample size code 4 (16 bits), shifted over a reserved 0 bit, gives 8. The high nibble is
  // compared with the context because the encoder chooses the stereo mode from the samples.
  EXPECT_EQ(frame[3] & 0x0F, 0x08);
  EXPECT_EQ(frame[3] >> 4, h.p->context->frame.channel_assignment);
  EXPECT_EQ(frame[4], 0x00);
  // The CRC-8 covers the five header bytes before it, and the CRC-16 below covers the whole frame
  // except its own two bytes, stored high byte first.
  EXPECT_EQ(frame[5], calc_crc8(frame.data(), 5));
  const uint32_t crc16 = calc_crc16(frame.data(), length - 2);
  EXPECT_EQ(frame[static_cast<size_t>(length) - 2], crc16 >> 8);
  EXPECT_EQ(frame[static_cast<size_t>(length) - 1], crc16 & 0xFF);
  EXPECT_EQ(h.p->context->frame_number, 1);
}

TEST(FrameCall, RefusalsAndTheDefaultBlockSize) {
  encoder_holder h;
  std::vector<uint8_t> frame(static_cast<size_t>(h.p->max_frame_size));
  const pcm input = make_sine(2, 4608, 440.0, 8000.0);
  // 65536 is one more than the largest block and -1 is below zero. A refused call must leave the
  // frame number alone, or the next good frame would skip a number.
  h.p->block_size = 65536;
  EXPECT_EQ(quorril_encode_frame(h.p, frame.data(), input.samples.data()), -1);
  h.p->block_size = -1;
  EXPECT_EQ(quorril_encode_frame(h.p, frame.data(), input.samples.data()), -1);
  EXPECT_EQ(h.p->context->frame_number, 0);
  h.p->block_size = 0;  // the size the block duration selects
  EXPECT_GT(quorril_encode_frame(h.p, frame.data(), input.samples.data()), 0);
  // The chosen size is written back into the parameter block, so the caller can learn how many
  // samples per channel the call used.
  EXPECT_EQ(h.p->block_size, 4608);
  EXPECT_EQ(h.p->context->frame_number, 1);

  // A zeroed block was never set up and has no context; the call must refuse it, just as it
  // refuses a null pointer.
  encoder_params closed{};
  EXPECT_EQ(quorril_encode_frame(&closed, frame.data(), input.samples.data()), -1);
  EXPECT_EQ(quorril_encode_frame(nullptr, frame.data(), input.samples.data()), -1);
  quorril_encode_close(&closed);  // nothing to free
}

TEST(FrameCall, AChannelThatCannotBePredictedGoesOutVerbatim) {
  // Residuals beyond 32 bits cannot come from 16-bit input, so the samples are set directly.
  encoder_holder h(2, 44100, 1);
  encoder_context& c = *h.p->context;
  c.block_size = 64;
  ASSERT_TRUE(init_frame(c));
  c.max_lpc_order = 0;  // second-order FIXED for every channel
  // The second difference of these alternating extremes is 2 x INT32_MAX - 2 x INT32_MIN = 2^33 -
  // 2, beyond 32 bits. The ramp in the other channel has second differences of 0, so the fallback
  // must affect one channel and leave the other FIXED.
  for (int i = 0; i < 64; ++i) {
    c.frame.subframes[0].samples[i] = i % 2 == 0 ? INT32_MAX : INT32_MIN;
    c.frame.subframes[1].samples[i] = 3 * i;
  }
  choose_subframes(c);
  EXPECT_EQ(c.frame.subframes[0].type, SUBFRAME_VERBATIM);
  // A verbatim subframe carries its samples in residual. Index 63 is odd, so the raw INT32_MIN
  // must be there and not a leftover of the failed prediction.
  EXPECT_EQ(c.frame.subframes[0].residual[63], INT32_MIN);
  EXPECT_EQ(c.frame.subframes[1].type, SUBFRAME_FIXED);
}

TEST(FrameHeader, BlockSizeCodesAndExtras) {
  encoder_holder h;
  struct row {
    int32_t size;
    uint8_t code;
    std::vector<uint8_t> extra;
  };
  // Sizes with a table code need no extra bytes. Others store size - 1, in one byte with code 6 or
  // in two with code 7: 200 gives 199, 4000 gives 3999 = 0x0F9F, and 257 gives 256 = 0x0100, the
  // first value too large for one byte. 32768 also takes the two-byte form.
  const row rows[] = {{4000, 7, {0x0F, 0x9F}}, {200, 6, {199}}, {256, 8, {}}, {257, 7, {0x01, 0x00}},
                      {1, 6, {0}},             {192, 1, {}},    {16384, 14, {}}, {32768, 7, {0x7F, 0xFF}}};
  for (const row& r : rows) {
    const std::vector<uint8_t> header = h.header(r.size, 0);
    EXPECT_EQ(header[2] >> 4, r.code) << r.size;
    // Frame number 0 takes one byte, so the extras start at index 5 and the CRC-8 ends the header.
    // The length is asserted first because std::equal below reads that many bytes without a bound.
    ASSERT_EQ(header.size(), 6 + r.extra.size()) << r.size;
    EXPECT_TRUE(std::equal(r.extra.begin(), r.extra.end(), header.begin() + 5)) << r.size;
  }
}

TEST(FrameHeader, FrameNumbersInUtf8Form) {
  encoder_holder h;
  struct row {
    int32_t number;
    std::vector<uint8_t> bytes;
  };
  // The rows sit at the edges of the encoded lengths: 127 is the last one-byte number, 128 and
  // 2047 bound the two-byte form and 2048 starts the three-byte one. 0x7FFFFFFF needs six bytes,
  // with one bit in 0xFD and 30 in the five that follow.
  const row rows[] = {{127, {0x7F}},
                      {128, {0xC2, 0x80}},
                      {2047, {0xDF, 0xBF}},
                      {2048, {0xE0, 0xA0, 0x80}},
                      {0x7FFFFFFF, {0xFD, 0xBF, 0xBF, 0xBF, 0xBF, 0xBF}}};
  for (const row& r : rows) {
    const std::vector<uint8_t> header = h.header(4608, r.number);
    ASSERT_EQ(header.size(), 5 + r.bytes.size()) << r.number;
    EXPECT_TRUE(std::equal(r.bytes.begin(), r.bytes.end(), header.begin() + 4)) << r.number;
  }
}

TEST(FrameHeader, RateExtras) {
  struct row {
    int32_t rate;
    uint8_t code;
    std::vector<uint8_t> extra;
  };
  // Code 12 stores whole kHz in one byte, 13 stores Hz and 14 stores tens of Hz, both in two bytes
  // with the high one first: 11025 = 0x2B11, and 100 Hz becomes 10.
  const row rows[] = {{22050, 6, {}}, {11025, 13, {0x2B, 0x11}}, {44000, 12, {44}}, {1000, 12, {1}}, {100, 14, {0, 10}}};
  for (const row& r : rows) {
    // The rate code is worked out during set-up, so each rate needs its own encoder.
    encoder_holder h(2, r.rate, 5);
    const std::vector<uint8_t> header = h.header(4608, 0);
    EXPECT_EQ(header[2] & 0x0F, r.code) << r.rate;
    ASSERT_EQ(header.size(), 6 + r.extra.size()) << r.rate;
    EXPECT_TRUE(std::equal(r.extra.begin(), r.extra.end(), header.begin() + 5)) << r.rate;
  }
}

TEST(Stereo, EstimateChoosesByCost) {
  std::vector<int32_t> a(4096), b(4096), silent(4096, 0), line(4096);
  for (int i = 0; i < 4096; ++i) {
    a[static_cast<size_t>(i)] = (i * i * 7) % 1013 - 500;
    line[static_cast<size_t>(i)] = 3 * i - 5000;
  }
  // Identical channels: the side sum is 0 and left/side wins; the later ties do not replace it.
  EXPECT_EQ(estimate_stereo_mode(a.data(), a.data(), 4096), ASSIGNMENT_LEFT_SIDE);
  // Two silent channels cost nothing in any mode, and a tie keeps the independent mode.
  EXPECT_EQ(estimate_stereo_mode(silent.data(), silent.data(), 4096), ASSIGNMENT_INDEPENDENT_STEREO);
  EXPECT_EQ(estimate_stereo_mode(line.data(), silent.data(), 4096), ASSIGNMENT_INDEPENDENT_STEREO);
  // With b = -a the mid channel is 0 throughout, so mid/side pays for the side channel alone,
  // while left/side and right/side pay for a full channel besides it.
  for (int i = 0; i < 4096; ++i) b[static_cast<size_t>(i)] = -a[static_cast<size_t>(i)];
  EXPECT_EQ(estimate_stereo_mode(a.data(), b.data(), 4096), ASSIGNMENT_MID_SIDE);
}

TEST(Stereo, RewritingAndShortFrames) {
  encoder_holder h;
  encoder_context& c = *h.p->context;
  auto prepare = [&](int32_t n, int32_t left, int32_t right) {
    c.block_size = n;
    init_frame(c);
    // The bumps have opposite signs, so left + right is -1 at each sample whatever i is, and the
    // mid channel is constant.
    for (int i = 0; i < n; ++i) {
      c.frame.subframes[0].samples[i] = left + (i % 7 == 0 ? 5 * i : 0);
      c.frame.subframes[1].samples[i] = right - (i % 7 == 0 ? 5 * i : 0);
    }
  };
  // 32 samples is the longest block that skips the estimate. The same signal one sample longer,
  // below, gets mid/side.
  prepare(32, 3, -4);
  apply_stereo_mode(c);
  EXPECT_EQ(c.frame.channel_assignment, ASSIGNMENT_INDEPENDENT_STEREO);

  prepare(33, 3, -4);  // opposite channels: mid/side
  apply_stereo_mode(c);
  ASSERT_EQ(c.frame.channel_assignment, ASSIGNMENT_MID_SIDE);
  EXPECT_EQ(c.frame.subframes[0].samples[1], -1);  // floor of -1 / 2
  EXPECT_EQ(c.frame.subframes[1].samples[1], 7);
  EXPECT_EQ(c.frame.subframes[0].sample_bits, 16);
  // The difference of two 16-bit samples spans -65535 to 65535 and needs 17 bits; the mid channel,
  // a halved sum, still fits in 16.
  EXPECT_EQ(c.frame.subframes[1].sample_bits, 17);

  prepare(33, 3, -4);  // a new frame drops the extra bit again
  EXPECT_EQ(c.frame.subframes[1].sample_bits, 16);
}

// The subframe types, in order, that the reference tool's analysis reports for a file.
std::vector<std::string> analysed_types(const temp_dir& dir, const fs::path& file) {
  const fs::path report_file = dir.file(file.stem().string() + ".ana");
  const command_result analysis = run_command("flac -a -s -f -o " + quoted(report_file) + " " + quoted(file));
  EXPECT_EQ(analysis.status, 0) << analysis.output;
  const std::vector<uint8_t> text = read_file(report_file);
  const std::string report(text.begin(), text.end());
  std::vector<std::string> types;
  for (size_t at = report.find("type="); at != std::string::npos; at = report.find("type=", at + 1)) {
    if (at > 0 && report[at - 1] != '\t') continue;  // residual_type=
    // The value runs from after the five characters of "type=" to the next tab or newline. At the
    // end of the report the search gives npos, and substr then cuts the overlong count to what is
    // left.
    types.push_back(report.substr(at + 5, report.find_first_of("\t\n", at) - at - 5));
  }
  return types;
}

TEST(Frames, EverySubframeTypeThroughTheReferenceTool) {
  if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
  temp_dir dir("types");
  // Level 8 (LPC up to order 12): a silent block (CONSTANT), a music-like block (LPC) and a last
  // block of 10 samples (FIXED: not longer than the order); a stream of 4 samples (VERBATIM).
  struct stream {
    const char* name;
    size_t frames;
    bool silent_start;
    std::vector<std::string> types;
  };
  const stream streams[] = {{"three", 4608 + 4608 + 10, true, {"CONSTANT", "LPC", "FIXED"}},
                            {"short", 4, false, {"VERBATIM"}}};
  for (const stream& s : streams) {
    SCOPED_TRACE(s.name);
    pcm input = make_mixed(1, s.frames);
    // The input is mono, so 4608 samples are exactly the first block and the silence does not
    // reach into the LPC block.
    if (s.silent_start) std::fill(input.samples.begin(), input.samples.begin() + 4608, int16_t{0});
    encode_options options;
    options.level = 8;
    const fs::path file = dir.file(std::string(s.name) + ".flac");
    ASSERT_TRUE(encode_file(input, file, options).ok);
    EXPECT_EQ(flac_test_file(file), "");
    std::vector<int16_t> decoded;
    std::string error;
    ASSERT_TRUE(flac_decode_raw(file, decoded, error)) << error;
    EXPECT_TRUE(decoded == input.samples);
    EXPECT_EQ(analysed_types(dir, file), s.types);
  }
}

TEST(Frames, VerbatimFramesOfManyChannelsFitTheStatedBound) {
  // Full-scale noise leaves every channel verbatim; at 8 channels such a frame is larger than
  // block x channels x 2 + 14 and must still be written and fit the STREAMINFO maximum.
  if (!tool_available("flac")) GTEST_SKIP() << "flac not installed";
  temp_dir dir("bound");
  for (int32_t channels : {3, 5, 8}) {
    // Three full blocks and one of 17 samples make the four frames expected below.
    const pcm input = make_noise(channels, 3 * 4608 + 17, 4242u + static_cast<uint32_t>(channels), 32767);
    const fs::path file = dir.file("noise" + std::to_string(channels) + ".flac");
    const encode_result result = encode_file(input, file, {});
    ASSERT_TRUE(result.ok) << channels;
    EXPECT_EQ(result.frames_written, 4u);
    EXPECT_EQ(result.max_frame_size, 17 + channels + 4608 * 2 * channels);
    EXPECT_LE(result.largest_frame, result.max_frame_size);
    if (channels == 8) {
      // A full frame here has a 6-byte header, 8 subframe header bytes, 73,728 sample bytes and a
      // 2-byte CRC: 73,744 in all, just over the 73,742 tested and under the stated 73,753.
      EXPECT_GT(result.largest_frame, 4608 * channels * 2 + 14);
    }
    EXPECT_EQ(flac_test_file(file), "");
    std::vector<int16_t> decoded;
    std::string error;
    ASSERT_TRUE(flac_decode_raw(file, decoded, error)) << error;
    EXPECT_TRUE(decoded == input.samples) << channels;
  }
}

}  // namespace
