// Header parse: frame lengths, what is refused, and what the reference header lets change.
#include <gtest/gtest.h>

#include "core_frames.h"
#include "frame_header.h"
#include "mpeg_frame_decoder.h"

namespace {

using core_test::header_fields;

// Clears reference_header first, so the header is judged on its own fields. A decoder that has
// already accepted a header refuses others that differ too much, and a row would then depend on
// the rows before it.
int32_t parse_fresh(const header_fields& f, mpeg_frame_decoder& decoder) {
  decoder.reference_header = 0;
  return parse_frame_header(decoder, core_test::header_bytes(f).data());
}

TEST(FrameHeader, LengthsAndRefusals) {
  // A length of -1 stands for a refused header, and its granules value is not compared.
  struct row { header_fields fields; int32_t length; int granules; };
  // The first row is 128 kbit/s at 44100 Hz: 128 * 144000 / 44100 is 417.96, cut to 417, and
  // padding adds one byte. MPEG-2 layer III has one granule and half the factor: 64 * 72000 /
  // 22050 gives 208.
  const row rows[] = {
      {{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 0}, 417, 2},
      {{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 0, .padding = 1}, 418, 2},
      {{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 1}, 384, 2},
      {{.version = 2, .layer = 3, .bitrate_index = 8, .rate_index = 0}, 208, 1},
      {{.version = 2, .layer = 2, .bitrate_index = 8, .rate_index = 0}, 417, 2},
      {{.version = 1, .layer = 3, .bitrate_index = 14, .rate_index = 2}, 1440, 2},
      {{.version = 1, .layer = 3, .bitrate_index = 14, .rate_index = 2, .padding = 1}, 1441, 2},
      {{.version = 25, .layer = 2, .bitrate_index = 14, .rate_index = 2}, -1, 0},  // 2880 bytes
      {{.version = 1, .layer = 3, .bitrate_index = 0}, -1, 0},                     // free format
      {{.version = 1, .layer = 3, .bitrate_index = 15}, -1, 0},
      {{.version = 1, .layer = 3, .rate_index = 3}, -1, 0},
  };
  mpeg_frame_decoder decoder{};
  for (const row& r : rows) {
    EXPECT_EQ(parse_fresh(r.fields, decoder), r.length) << r.fields.version << " " << r.fields.layer;
    if (r.length > 0) {
      EXPECT_EQ(decoder.granules, r.granules);
    }
  }
  // Layer I and the reserved layer value.
  for (uint8_t layer_bits : {0x06, 0x00}) {
    uint8_t h[4] = {0xFF, uint8_t(0xF0 | layer_bits | 1), 0x90, 0x40};
    decoder.reference_header = 0;
    EXPECT_EQ(parse_frame_header(decoder, h), -1);
  }
}

TEST(FrameHeader, FieldsOfAJointStereoHeader) {
  mpeg_frame_decoder decoder{};
  ASSERT_GT(parse_fresh({.version = 2, .layer = 3, .bitrate_index = 8, .rate_index = 2, .mode = 1,
                         .mode_extension = 3, .crc = true}, decoder), 0);
  // Three rates per version are counted in one row: MPEG-1 takes 0 to 2, MPEG-2 3 to 5 and
  // MPEG-2.5 6 to 8. MPEG-2 with rate_index 2 is therefore 3 + 2.
  EXPECT_EQ(decoder.sfreq_index, 5);
  EXPECT_EQ(decoder.sample_rate, 16000u);
  EXPECT_EQ(decoder.lsf, 1);
  EXPECT_EQ(decoder.channels, 2);
  EXPECT_TRUE(decoder.ms_stereo && decoder.intensity_stereo);
  // 17 bytes of side information for two channels at the low sampling rates, plus the two CRC
  // bytes that stand before it.
  EXPECT_EQ(decoder.side_info_size, 17u + 2u);
  EXPECT_EQ(decoder.bitrate_kbps, 64);
  ASSERT_GT(parse_fresh({.version = 25, .layer = 3, .bitrate_index = 1, .rate_index = 2, .mode = 3}, decoder), 0);
  EXPECT_EQ(decoder.sfreq_index, 8);
  EXPECT_EQ(decoder.side_info_size, 9u);
  EXPECT_EQ(decoder.channels, 1);
}

TEST(FrameHeader, ReferenceHeaderAllowsOnlyFrameToFrameChanges) {
  mpeg_frame_decoder decoder{};
  const header_fields stream{.version = 1, .layer = 3, .bitrate_index = 9, .rate_index = 0, .mode = 1};
  ASSERT_GT(parse_frame_header(decoder, core_test::header_bytes(stream).data()), 0);
  // Unlike parse_fresh this keeps reference_header, so each header is held against the stream
  // parsed above.
  auto accepted = [&](header_fields f) { return parse_frame_header(decoder, core_test::header_bytes(f).data()) > 0; };
  header_fields f = stream;
  f.bitrate_index = 12, f.padding = 1, f.mode = 0;
  EXPECT_TRUE(accepted(f));
  // Each case starts again from the stream's header and changes a single field, so a refusal can
  // be put down to that field.
  f = stream, f.rate_index = 1;
  EXPECT_FALSE(accepted(f));
  f = stream, f.layer = 2;
  EXPECT_FALSE(accepted(f));
  f = stream, f.version = 2;
  EXPECT_FALSE(accepted(f));
  f = stream, f.crc = true;
  EXPECT_FALSE(accepted(f));
  f = stream, f.emphasis = 1;
  EXPECT_FALSE(accepted(f));
}

}  // namespace
