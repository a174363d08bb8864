// The WAVP option table as the player uses it: the plug-in loaded like the player loads it, the
// command-line words parsed by the stand-in's parser, the variables read back through the rows'
// pointers. Option variables live for the deliverable's life, so every scenario runs in a
// process of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fresh_process.h"
#include "writer/loaded_writer.h"

namespace zintaro::test {
namespace {

using test_support::in_fresh_process;

struct wv_values {
  int32_t flags = 0;
  float b = 0.0f;
  int32_t x = 0;
};

// The WAVP writer and its variables, read back through the rows' pointers.
class loaded_wavp : public loaded_writer {
 public:
  loaded_wavp() : loaded_writer("WAVP") {}
  wv_values read() const {
    return {*static_cast<const int32_t*>(rows()[0].variable), *static_cast<const float*>(rows()[0].extra),
            *static_cast<const int32_t*>(rows()[4].extra)};
  }
};

std::string differences(const wv_values& got, const wv_values& want) {
  std::string out;
  if (got.flags != want.flags) out += " flags=" + std::to_string(got.flags);
  if (got.b != want.b) out += " b=" + std::to_string(got.b);
  if (got.x != want.x) out += " x=" + std::to_string(got.x);
  return out;
}

TEST(HybridOptions, EveryRowOrsItsFlagIntoOneVariable) {
  loaded_wavp wavp;
  ASSERT_TRUE(wavp.found());
  const expected_option_row rows[] = {{"wv_b", 0xB04, 0x8, true},
                                                    {"wv_f", 0x800, 0x600, false},
                                                    {"wv_h", 0x800, 0x1800, false},
                                                    {"wv_m", 0x800, 0x8000000, false},
                                                    {"wv_x", 0xB01, 0x2000000, true}};
  expect_option_rows(wavp.rows(), rows);
  for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(wavp.rows()[i].variable, wavp.rows()[0].variable);
}

TEST(HybridOptions, TheFirstOpenClampsTheValuesForTheDeliverablesLife) {
  const struct {
    std::vector<std::string> words;
    wv_values parsed;
    wv_values after_open;
  } cases[] = {
      {{}, {}, {}},
      {{"-wv_b", "1.5"}, {0x8, 1.5f, 0}, {0x8, 2.0f, 0}},
      {{"-wv_b", "128"}, {0x8, 128.0f, 0}, {0x2008, 128.0f, 0}},
      {{"-wv_b", "12000"}, {0x8, 12000.0f, 0}, {0x2008, 9600.0f, 0}},
      {{"-wv_b", "23.9"}, {0x8, 23.9f, 0}, {0x8, 23.9f, 0}},
      {{"-wv_b", "24"}, {0x8, 24.0f, 0}, {0x2008, 24.0f, 0}},
      {{"-wv_x", "9"}, {0x2000000, 0.0f, 9}, {0x2000000, 0.0f, 6}},
      {{"-wv_x", "-1"}, {0x2000000, 0.0f, -1}, {0x2000000, 0.0f, 6}},
      {{"-wv_x", "0"}, {0x2000000, 0.0f, 0}, {0, 0.0f, 0}},
      {{"-wv_x", "3"}, {0x2000000, 0.0f, 3}, {0x2000000, 0.0f, 3}},
      {{"-wv_f", "-wv_h", "-wv_m"}, {0x8001E00, 0.0f, 0}, {0x8001E00, 0.0f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words.empty() ? std::string("no words") : c.words[0] + " " + c.words[1]);
    in_fresh_process([&]() -> std::string {
      loaded_wavp wavp;
      if (!wavp.found()) return "no WAVP option table";
      if (std::string failure = wavp.parse(c.words); !failure.empty()) return failure;
      if (std::string d = differences(wavp.read(), c.parsed); !d.empty()) return "as parsed:" + d;
      if (!wavp.write_one_file()) return "open failed";
      if (std::string d = differences(wavp.read(), c.after_open); !d.empty()) return "after the first open:" + d;
      return {};
    });
  }
}

TEST(HybridOptions, ThePassRunsOncePerProcess) {
  in_fresh_process([]() -> std::string {
    loaded_wavp wavp;
    if (!wavp.found()) return "no WAVP option table";
    if (std::string failure = wavp.parse({"-wv_b", "1.5", "-wv_x", "0"}); !failure.empty()) return failure;
    if (!wavp.write_one_file()) return "first open failed";
    // The player stores the next file's options over the clamped ones; no second pass changes them.
    if (std::string failure = wavp.parse({"-wv_b", "1.0", "-wv_x", "9"}); !failure.empty()) return failure;
    if (!wavp.write_one_file()) return "second open failed";
    return differences(wavp.read(), {0x2000008, 1.0f, 9});
  });
}

}  // namespace
}  // namespace zintaro::test
