// Encoder set-up: the level table read back, parameter checks, the stream header, and the
// metadata as the reference tool lists it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "encode.h"
#include "flac_tools.h"
#include "tag_list.h"

using namespace zintaro::lossless;
using namespace flac_test;

namespace {

TEST(Setup, LevelTableReadBack) {
  struct row {
    int32_t order_method, block_size, max_lpc_order;
  };
  // 44,100 Hz: 24 ms gives 1024, 47 ms 2048, 93 ms 4096, 105 ms 4608.
  const row expected[13] = {{0, 1024, 0},  {0, 1024, 4},  {1, 1024, 4},  {1, 2048, 5},  {1, 4096, 6},
                            {1, 4608, 8},  {2, 4608, 8},  {3, 4608, 8},  {3, 4608, 12}, {4, 4608, 12},
                            {5, 4608, 12}, {4, 4608, 32}, {5, 4608, 32}};
  // A new block for each level keeps values filled in by one set-up from counting as explicit
  // choices in the next.
  for (int32_t level = 0; level <= 12; ++level) {
    params_holder h(2, 44100, level);
    ASSERT_GT(quorril_encode_init(h.p), 0) << level;
    EXPECT_EQ(h.p->order_method, expected[level].order_method) << level;
    EXPECT_EQ(h.p->block_size, expected[level].block_size) << level;
    EXPECT_EQ(h.p->max_lpc_order, expected[level].max_lpc_order) << level;
    // Stereo decorrelation and the padding size have the same defaults at every level.
    EXPECT_EQ(h.p->stereo_method, 1);
    EXPECT_EQ(h.p->padding_size, 4096);
  }
}

TEST(Setup, DefaultStreamAndItsHeader) {
  params_holder h;
  const int32_t length = quorril_encode_init(h.p);
  // The sum is the 4-byte marker, a 4-byte block header and 34 bytes of STREAMINFO (42), then 4 +
  // 20 for the comments and 4 + 4096 for the padding. With no tags the comments hold a vendor
  // length, 12 characters and a count: 4 + 12 + 4 = 20.
  EXPECT_EQ(length, 42 + 4 + 20 + 4 + 4096);
  EXPECT_EQ(h.p->block_size, 4608);
  // The true bound: 17 + channels + 4608 x 33 bits.
  EXPECT_EQ(h.p->max_frame_size, 19027);
  EXPECT_EQ(h.p->context->lpc_precision, 12);
  const uint8_t* b = h.p->header_buffer;
  EXPECT_EQ(std::memcmp(b, "fLaC", 4), 0);
  // After type 0 and length 34 come the smallest and largest block, both 0x1200 = 4608, a minimum
  // frame size of 0 for unknown, and the maximum 0x4A53 = 19,027. The numbers are stored high byte
  // first.
  const uint8_t streaminfo_head[] = {0x00, 0x00, 0x00, 0x22, 0x12, 0x00, 0x12, 0x00, 0, 0, 0, 0x00, 0x4A, 0x53};
  EXPECT_EQ(std::memcmp(b + 4, streaminfo_head, sizeof streaminfo_head), 0);
  // The block length 20 is stored high byte first like the others, but the vendor length 12 inside
  // the comments is little-endian.
  const uint8_t vorbis_head[] = {0x04, 0x00, 0x00, 20, 12, 0, 0, 0};
  EXPECT_EQ(std::memcmp(b + 42, vorbis_head, sizeof vorbis_head), 0);
  EXPECT_EQ(std::memcmp(b + 50, "Quorril 0.10", 12), 0);
  // 0x81 is the last-block flag 0x80 with type 1, padding; 0x1000 is its 4096 bytes. It starts at
  // 66, right after the 24 bytes of the comment block at 42.
  const uint8_t padding_head[] = {0x81, 0x00, 0x10, 0x00};
  EXPECT_EQ(std::memcmp(b + 66, padding_head, 4), 0);
}

TEST(Setup, ParameterChecks) {
  struct row {
    const char* what;
    int32_t channels, rate, bits, level, order_method, max_lpc_order, block_size, padding;
    bool accepted;
  };
  // The refused rows sit just past the limits: block sizes below 16 or above 65,535 and a padding
  // of 2^24, which its 24-bit length field cannot hold. 655,360 Hz would need 65,536 tens of Hz,
  // one too many for 16 bits.
  const row rows[] = {
      {"level 13 left to the level", 2, 44100, 16, 13, -1, -1, 0, -1, false},
      {"level 13 with methods given", 2, 44100, 16, 13, 1, 8, 0, -1, true},
      {"24 bits", 2, 44100, 24, 5, -1, -1, 0, -1, false},
      {"12 bits", 2, 44100, 12, 5, -1, -1, 0, -1, false},
      {"8 bits", 1, 8000, 8, 5, -1, -1, 0, -1, true},
      {"no channels", 0, 44100, 16, 5, -1, -1, 0, -1, false},
      {"9 channels", 9, 44100, 16, 5, -1, -1, 0, -1, false},
      {"65,535 Hz", 2, 65535, 16, 5, -1, -1, 0, -1, false},
      {"655,360 Hz", 2, 655360, 16, 5, -1, -1, 0, -1, false},
      {"block 15", 2, 44100, 16, 5, -1, -1, 15, -1, false},
      {"block 65,536", 2, 44100, 16, 5, -1, -1, 65536, -1, false},
      {"block 65,535", 2, 44100, 16, 5, -1, -1, 65535, -1, true},
      {"order method 6", 2, 44100, 16, 5, 6, -1, 0, -1, false},
      {"order 33", 2, 44100, 16, 5, -1, 33, 0, -1, false},
      {"padding 2^24", 2, 44100, 16, 5, -1, -1, 0, 1 << 24, false},
  };
  for (const row& r : rows) {
    params_holder h(r.channels, r.rate, r.level);
    h.p->bits_per_sample = r.bits;
    h.p->order_method = r.order_method;
    h.p->max_lpc_order = r.max_lpc_order;
    h.p->block_size = r.block_size;
    h.p->padding_size = r.padding;
    const int32_t result = quorril_encode_init(h.p);
    EXPECT_EQ(result > 0, r.accepted) << r.what;
    // Level 13 has no table row, so it passes only when the order method and maximum order are
    // given. The block size is left at 0 and comes out as 192, the smallest size the block size
    // test expects.
    if (r.accepted && r.level == 13) {
      EXPECT_EQ(h.p->block_size, 192);
    }
  }
  EXPECT_EQ(quorril_encode_init(nullptr), -1);
}

TEST(Setup, RateCodes) {
  struct row {
    int32_t rate, code, extra;
  };
  // The shortest exact form wins: 192,000 and 1000 Hz are stored as whole kHz, and 88,200 as 8820
  // tens because it is not a whole number of kHz. Plain Hz is the last resort, and rates with a
  // table code keep an extra of 0.
  const row rows[] = {{44100, 9, 0}, {8000, 4, 0},   {96000, 11, 0},   {88200, 14, 8820}, {192000, 12, 192},
                      {11025, 13, 11025}, {44000, 12, 44}, {1000, 12, 1}, {100, 14, 10},     {22050, 6, 0},
                      {65534, 13, 65534}};
  for (const row& r : rows) {
    params_holder h(2, r.rate, 5);
    ASSERT_GT(quorril_encode_init(h.p), 0) << r.rate;
    EXPECT_EQ(h.p->context->rate_code, r.code) << r.rate;
    EXPECT_EQ(h.p->context->rate_extra, r.extra) << r.rate;
  }
}

TEST(Setup, BlockSizesAndFrameBounds) {
  // The arguments are the rate and a duration in ms; the result is the largest standard size that
  // fits. 48,000 x 24 / 1000 is exactly 1152, and 47 ms gives 2256, cut to 2048. 1000 Hz gives
  // only 105 samples, so the smallest size, 192, is used.
  EXPECT_EQ(select_blocksize(48000, 24), 1152);
  EXPECT_EQ(select_blocksize(48000, 47), 2048);
  EXPECT_EQ(select_blocksize(48000, 93), 4096);
  EXPECT_EQ(select_blocksize(8000, 24), 192);
  EXPECT_EQ(select_blocksize(8000, 47), 256);
  EXPECT_EQ(select_blocksize(8000, 93), 576);
  EXPECT_EQ(select_blocksize(8000, 105), 576);
  EXPECT_EQ(select_blocksize(1000, 105), 192);
  // Mono needs 17 + 1 + 4608 x 2 = 9234. Only stereo has a side channel with an extra bit, so
  // eight channels count plain 16-bit samples.
  EXPECT_EQ(frame_size_bound(4608, 1), 9234);
  EXPECT_EQ(frame_size_bound(4608, 8), 17 + 8 + 4608 * 16);
  EXPECT_EQ(frame_size_bound(65535, 8), 17 + 8 + 65535 * 16);
}

TEST(Setup, NoPaddingPutsTheLastFlagOnTheComments) {
  params_holder h;
  h.p->padding_size = 0;
  EXPECT_EQ(quorril_encode_init(h.p), 42 + 4 + 20);
  // 0x84 is the last-block flag on type 4. Without it a decoder would read the first audio frame
  // as another metadata block.
  EXPECT_EQ(h.p->header_buffer[42], 0x84);
}

TEST(TagList, EntriesAndConversion) {
  params_holder h;
  // A null page still turns conversion on, with ISO-8859-2, as the byte 0xA1 below shows.
  tag_list_set_codepage(h.p, nullptr);
  // The result is the length of the whole "name=value" text: 6 + 1 + 5 = 12. total_bytes adds
  // these lengths up.
  EXPECT_EQ(tag_list_add(h.p, "artist", "AC/DC"), 12);
  EXPECT_EQ(h.p->tags.total_bytes, 12u);
  EXPECT_EQ(tag_list_add(h.p, "title", "\xA1"), 8);  // U+0104 takes two bytes
  // Nine bytes are compared for a text of eight, so the terminating zero is checked as well.
  EXPECT_EQ(std::memcmp(h.p->tags.texts[1], "title=\xC4\x84", 9), 0);
  // An empty name or value is refused without using up an entry, so the count stays at 2.
  EXPECT_EQ(tag_list_add(h.p, "album", ""), -1);
  EXPECT_EQ(tag_list_add(h.p, "", "x"), -1);
  EXPECT_EQ(h.p->tags.count, 2u);
  // Fourteen more entries fill the list to its 16 places; the next one must be refused.
  for (int i = 2; i < 16; ++i) EXPECT_GT(tag_list_add(h.p, "comment", "x"), 0);
  EXPECT_EQ(tag_list_add(h.p, "comment", "seventeenth"), -1);

  params_holder raw;  // conversion off: the byte stays as it is
  EXPECT_EQ(tag_list_add(raw.p, "title", "\xA1"), 7);

  params_holder unknown;  // an unknown page falls back to ISO-8859-2
  tag_list_set_codepage(unknown.p, "KOI8-R");
  EXPECT_EQ(tag_list_add(unknown.p, "title", "\xA1"), 8);
}

TEST(Metadata, ReferenceToolListsStreaminfoTagsAndPadding) {
  if (!tool_available("metaflac")) GTEST_SKIP() << "metaflac not installed";
  temp_dir dir("metadata");
  const fs::path file = dir.file("tags.flac");
  encode_options options;
  options.tags = {{"artist", "AC/DC"}, {"title", "Z\xA1Z"}, {"tracknumber", "7"}};
  const pcm input = make_mixed(2, 12345);
  ASSERT_TRUE(encode_file(input, file, options).ok);
  const std::string list = metaflac_list(file);
  EXPECT_NE(list.find("type: 0 (STREAMINFO)"), std::string::npos) << list;
  // STREAMINFO carries the bound worked out at set-up, the 19,027 of the default stream, and not
  // the size of the largest frame written.
  EXPECT_NE(list.find("maximum framesize: 19027 bytes"), std::string::npos) << list;
  EXPECT_NE(list.find("total samples: 12345"), std::string::npos) << list;
  EXPECT_NE(list.find("vendor string: Quorril 0.10"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[0]: artist=AC/DC"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[1]: title=Z\xC4\x84Z"), std::string::npos) << list;
  EXPECT_NE(list.find("comment[2]: tracknumber=7"), std::string::npos) << list;
  EXPECT_NE(list.find("type: 1 (PADDING)"), std::string::npos) << list;
  EXPECT_NE(list.find("length: 4096"), std::string::npos) << list;
  EXPECT_EQ(flac_test_file(file), "");
}

}  // namespace
