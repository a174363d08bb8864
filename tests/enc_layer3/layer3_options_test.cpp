// The LAME option table as the player uses it: the plug-in loaded like the player loads it, the
// command-line words parsed by the stand-in's parser, the variables read back through the rows'
// pointers. Option variables live for the deliverable's life, so every scenario runs in a
// process of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enc_layer3/layer3_test_support.h"
#include "writer/loaded_writer.h"

namespace zintaro::test {
namespace {

struct lame_values {
  int32_t b = 0;
  int32_t q = -1;
  int32_t vbr_mode = 0;
  int32_t m = -1;
  int32_t id3v1 = 0;
  int32_t id3v2 = 0;
  bool operator==(const lame_values&) const = default;
};

std::string describe(const lame_values& v) {
  return "b=" + std::to_string(v.b) + " q=" + std::to_string(v.q) + " vbr=" + std::to_string(v.vbr_mode) +
         " m=" + std::to_string(v.m) + " id3v1=" + std::to_string(v.id3v1) + " id3v2=" + std::to_string(v.id3v2);
}

class loaded_lame : public loaded_writer {
 public:
  loaded_lame() : loaded_writer("LAME") {}
  lame_values read() const {
    const auto word = [this](int row) { return *static_cast<const int32_t*>(rows()[row].variable); };
    return {word(0), word(1), word(2), word(4), word(5), word(6)};
  }
};

TEST(Layer3Options, TableRowsAreTheWritersOptionsInOrder) {
  loaded_lame lame;
  ASSERT_TRUE(lame.found());
  const expected_option_row rows[] = {
      {"lame_b", 0x101, 0, false},     {"lame_q", 0x101, 0, false}, {"lame_v", 0x000, 2, false},
      {"lame_abr", 0x301, 3, true},    {"lame_m", 0x101, 0, false}, {"lame_id3v1", 0x000, 1, false},
      {"lame_id3v2", 0x000, 1, false}};
  expect_option_rows(lame.rows(), rows);
  const option_row* table = lame.rows();
  EXPECT_EQ(table[3].variable, table[2].variable) << "-lame_abr and -lame_v choose the same mode";
  EXPECT_EQ(table[3].extra, table[0].variable) << "the mean bitrate goes where the constant one would";
}

TEST(Layer3Options, EachRowStoresWhatTheCommandLineSays) {
  const auto with = [](auto change) {
    lame_values v;
    change(v);
    return v;
  };
  const struct {
    std::vector<std::string> words;
    lame_values expected;
  } cases[] = {
      {{}, {}},
      {{"-lame_b", "192"}, with([](lame_values& v) { v.b = 192; })},
      {{"-lame_v", "-lame_q", "2"}, with([](lame_values& v) { v.vbr_mode = 2, v.q = 2; })},
      {{"-lame_abr", "192"}, with([](lame_values& v) { v.vbr_mode = 3, v.b = 192; })},
      {{"-lame_m", "3", "-lame_id3v1", "-lame_id3v2"}, with([](lame_values& v) { v.m = 3, v.id3v1 = 1, v.id3v2 = 1; })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? std::string("no words") : c.words[0]);
    in_fresh_process([&]() -> std::string {
      loaded_lame lame;
      if (!lame.found()) return "no LAME option table";
      if (std::string failure = lame.parse(c.words); !failure.empty()) return failure;
      return lame.read() == c.expected ? "" : describe(lame.read());
    });
  }
}

// The quality clamp and the ID3 switches that the player's tag request turns on stay for every
// later file, also when the next file asks for no tags.
TEST(Layer3Options, ClampAndTagSwitchesOutliveTheFileThatSetThem) {
  const struct {
    std::vector<std::string> words;
    uint8_t writer_options;
    lame_values after;
  } cases[] = {
      {{"-lame_q", "15"}, 0, {0, 9, 0, -1, 0, 0}},
      {{"-lame_v", "-lame_q", "15"}, 0, {0, 9, 2, -1, 0, 0}},
      {{}, WRITER_OPTION_TAGS, {0, -1, 0, -1, 1, 1}},
      {{"-lame_id3v1"}, WRITER_OPTION_TAGS, {0, -1, 0, -1, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(describe(c.after));
    in_fresh_process([&]() -> std::string {
      loaded_lame lame;
      if (!lame.found()) return "no LAME option table";
      if (std::string failure = lame.parse(c.words); !failure.empty()) return failure;
      if (!lame.write_one_file(c.writer_options)) return "first open failed";
      if (!(lame.read() == c.after)) return "after the first file: " + describe(lame.read());
      if (std::string failure = lame.parse({}); !failure.empty()) return failure;
      if (!lame.write_one_file(0)) return "second open failed";
      if (!(lame.read() == c.after)) return "after the second file: " + describe(lame.read());
      return {};
    });
  }
}

}  // namespace
}  // namespace zintaro::test
