// The OGGV option table as the player uses it: the plug-in loaded like the player loads it,
// the command-line words parsed by the stand-in's parser, the variables read back through the
// rows' pointers. Option variables live for the deliverable's life, so every scenario runs in
// a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "enc_vorbis/vorbis_test_support.h"
#include "writer/loaded_writer.h"

namespace zintaro::test {
namespace {

// One snapshot of the writer's option variables. The member initialisers double as the expected
// state when the command line gives no words, because the empty test case compares against a
// default-constructed value.
struct oggv_values {
  int32_t br = 0;
  float enq = -9.0f;
  int32_t ccp = 0;
  int32_t cbr = 0;
  float lpf = 0.0f;
  int32_t tn8 = 0;
  // Borrowed pointer to text held elsewhere, so it is compared by content and null means that no
  // page was named.
  const char* tecp = nullptr;
};

class loaded_oggv : public loaded_writer {
 public:
  loaded_oggv() : loaded_writer("OGGV") {}
  oggv_values read() const {
    // The local hides the inherited method of the same name, so the call needs this-> to reach it.
    const option_row* rows = this->rows();
    oggv_values v;
    // Rows are picked by position and cast without a check: a reordered table or a changed
    // variable type would misread memory here, so keep these lines in step with the row list in
    // the first test.
    v.br = *static_cast<const int32_t*>(rows[0].variable);
    v.enq = *static_cast<const float*>(rows[1].variable);
    v.ccp = *static_cast<const int32_t*>(rows[2].variable);
    v.cbr = *static_cast<const int32_t*>(rows[3].variable);
    v.lpf = *static_cast<const float*>(rows[4].variable);
    v.tn8 = *static_cast<const int32_t*>(rows[5].variable);
    // The page name is reached through extra, because this row's variable is the same integer that
    // row 5 points to.
    v.tecp = *static_cast<const char* const*>(rows[6].extra);
    return v;
  }
};

// Returns an empty string when all fields match, otherwise the got value of each field that
// differs. Floats are compared exactly, so an expected value must be the very float the parser
// stores, such as 0.35f.
std::string differences(const oggv_values& got, const oggv_values& want) {
  std::string out;
  if (got.br != want.br) out += " br=" + std::to_string(got.br);
  if (got.enq != want.enq) out += " enq=" + std::to_string(got.enq);
  if (got.ccp != want.ccp) out += " ccp=" + std::to_string(got.ccp);
  if (got.cbr != want.cbr) out += " cbr=" + std::to_string(got.cbr);
  if (got.lpf != want.lpf) out += " lpf=" + std::to_string(got.lpf);
  if (got.tn8 != want.tn8) out += " tn8=" + std::to_string(got.tn8);
  // Two nulls match and a single null differs; strcmp runs only when both pointers are set.
  const bool same_page = (got.tecp == nullptr && want.tecp == nullptr) ||
                         (got.tecp != nullptr && want.tecp != nullptr && std::strcmp(got.tecp, want.tecp) == 0);
  if (!same_page) out += std::string(" tecp=") + (got.tecp ? got.tecp : "(null)");
  return out;
}

TEST(VorbisOptions, TableRowsAreTheWritersOptions) {
  loaded_oggv oggv;
  ASSERT_TRUE(oggv.found());
  const expected_option_row rows[] = {
      {"oggv_br", 0x101, 0, false},  {"oggv_enq", 0x104, 0, false}, {"oggv_ccp", 0x000, 1, false},
      {"oggv_cbr", 0x000, 1, false}, {"oggv_lpf", 0x104, 0, false}, {"oggv_tn8", 0x000, 1, false},
      {"oggv_tecp", 0x340, 0, true}};
  expect_option_rows(oggv.rows(), rows);
  const option_row* table = oggv.rows();
  EXPECT_EQ(table[6].variable, table[5].variable) << "naming a page switches the conversion back on";
}

TEST(VorbisOptions, EachRowStoresWhatTheCommandLineSays) {
  // Starts from the defaults and applies one change, so a case names only the fields its words
  // affect.
  const auto with = [](auto change) {
    oggv_values v;
    change(v);
    return v;
  };
  const struct {
    std::vector<std::string> words;
    oggv_values expected;
  } cases[] = {
      {{}, {}},
      {{"-oggv_br", "160"}, with([](oggv_values& v) { v.br = 160; })},
      {{"-oggv_enq", "0.35"}, with([](oggv_values& v) { v.enq = 0.35f; })},
      {{"-oggv_ccp"}, with([](oggv_values& v) { v.ccp = 1; })},
      {{"-oggv_cbr"}, with([](oggv_values& v) { v.cbr = 1; })},
      {{"-oggv_lpf", "16.5"}, with([](oggv_values& v) { v.lpf = 16.5f; })},
      {{"-oggv_tn8"}, with([](oggv_values& v) { v.tn8 = 1; })},
      {{"-oggv_tn8", "-oggv_tecp", "CP1250"}, with([](oggv_values& v) { v.tecp = "CP1250"; })},
      {{"-oggv_tecp", "CP1250", "-oggv_tn8"}, with([](oggv_values& v) {
         // The later word decides the shared variable: here it ends at 1 and the page name stays,
         // while in the opposite order above naming the page puts it back to 0.
         v.tn8 = 1;
         v.tecp = "CP1250";
       })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? std::string("no words") : c.words[0]);
    // The table is loaded inside the callback, so values stored by one case can't leak into the
    // next. The returned text describes a failure; empty means success.
    in_fresh_process([&]() -> std::string {
      loaded_oggv oggv;
      if (!oggv.found()) return "no OGGV option table";
      if (std::string failure = oggv.parse(c.words); !failure.empty()) return failure;
      return differences(oggv.read(), c.expected);
    });
  }
}

// Parsing stores 160 as given and the first open turns it into 160000; with no words, 0 becomes
// 128000. A second open must leave 160000 alone rather than scale it again.
TEST(VorbisOptions, BitrateBecomesBitsPerSecondAtTheFirstOpenAndEverythingPersists) {
  const struct {
    std::vector<std::string> words;
    int32_t after_open;
  } cases[] = {{{}, 128000}, {{"-oggv_br", "160"}, 160000}, {{"-oggv_br", "192", "-oggv_ccp"}, 192000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.after_open);
    in_fresh_process([&]() -> std::string {
      loaded_oggv oggv;
      if (!oggv.found()) return "no OGGV option table";
      if (std::string failure = oggv.parse(c.words); !failure.empty()) return failure;
      // The expectation is this snapshot with only br replaced, so a change that opening makes to
      // any other option shows up as a difference.
      const oggv_values before = oggv.read();
      if (!oggv.write_one_file()) return "first open failed";
      oggv_values expected = before;
      expected.br = c.after_open;
      if (std::string d = differences(oggv.read(), expected); !d.empty()) return "after the first open:" + d;
      // The next file: the player parses an empty command line again; nothing is reset.
      if (std::string failure = oggv.parse({}); !failure.empty()) return failure;
      if (!oggv.write_one_file()) return "second open failed";
      if (std::string d = differences(oggv.read(), expected); !d.empty()) return "after the second open:" + d;
      return {};
    });
  }
}

}  // namespace
}  // namespace zintaro::test
