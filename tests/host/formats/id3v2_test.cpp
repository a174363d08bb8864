// The player's own look at leading ID3v2 tags: where the stream starts for the restart.
#include <gtest/gtest.h>

#include <vector>

#include "formats/id3v2.h"
#include "host/fake_stream.h"

namespace {

TEST(LeadingId3v2, FindsWhereTheStreamStarts) {
  struct {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t start;
  } cases[] = {
      {"no tag", {'Z', 'T', 'F', 'A', 1, 1, 1}, 0},
      {"too short for a header", {'I', 'D', '3', 4, 0, 0, 0, 0, 0}, 0},
      {"size bytes not syncsafe", {'I', 'D', '3', 4, 0, 0, 0, 0, 0x80, 0}, 0},
      {"version 0xFF", {'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 0}, 0},
      {"empty tag", {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 0, 'Z'}, 10},
      {"tag with footer", {'I', 'D', '3', 4, 0, 0x10, 0, 0, 0, 1}, 21},  // cut at the end of the input
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(zhost::leading_id3v2_bytes(c.bytes.data(), c.bytes.size()), std::min(c.start, c.bytes.size()));
  }
  std::vector<uint8_t> two;
  fake::add_id3v2(two, 200);  // 7-bit groups: 200 = 1 x 128 + 72
  fake::add_id3v2(two, 3);
  fake::add_frame(two, 'A', 1, 1, 1);
  EXPECT_EQ(zhost::id3v2_tag_bytes(two.data(), two.size()), 210u);
  EXPECT_EQ(zhost::leading_id3v2_bytes(two.data(), two.size()), 223u);
}

}  // namespace
