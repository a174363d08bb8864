// The player's parsing of an option table, one case per flag combination the writers use,
// plus the words it leaves alone and the arguments it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "loader/plugin_library.h"
#include "writer_road/option_parser.h"

namespace {

using namespace zhost;
using words = std::vector<std::string>;

// Fresh variables for each case, so every case starts from the same values.
struct variables {
  int32_t variable = 0x10;
  union {
    int32_t integer;
    float number;
  } word{.integer = -1};
  const char* text = "initial";
  int32_t extra_integer = -1;
  float extra_float = -1.0f;
  const char* extra_text = nullptr;
};

struct flag_case {
  uint32_t flags;
  std::vector<std::string> arguments;
  int32_t expected_variable;  // as a word, for switches, markers and OR rows
  const char* expected_text;  // what the text pointer (variable or extra) must read, or null
  float expected_number;      // the float at variable or extra
  int32_t expected_extra;     // integer at extra
};

TEST(OptionParser, EveryFlagCombinationStoresWhatTheTableSays) {
  const flag_case cases[] = {
      {0x000, {}, 5, nullptr, 0, -1},             // switch: value into variable
      {0x101, {"-42"}, -42, nullptr, 0, -1},       // integer into variable
      {0x104, {"2.75"}, 0, nullptr, 2.75f, -1},    // float into variable
      {0x140, {"CP1250"}, 0, "CP1250", 0, -1},     // text pointer into variable
      {0x301, {"123"}, 5, nullptr, 0, 123},        // value into variable, integer into extra
      {0x340, {"ISO-8859-2"}, 5, "ISO-8859-2", 0, -1},  // value into variable, text into extra
      {0x800, {}, 0x15, nullptr, 0, -1},           // value ORed into variable
      {0xB01, {"7"}, 0x15, nullptr, 0, 7},         // value ORed, integer into extra
      {0xB04, {"0.5"}, 0x15, nullptr, 0.5f, -1},   // value ORed, float into extra
  };
  for (const flag_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags 0x" << std::hex << c.flags);
    variables v;
    const bool to_extra = c.flags & OPTION_ARG_TO_EXTRA;
    void* variable = &v.variable;
    if (c.flags == 0x101 || c.flags == 0x104) variable = &v.word;
    if (c.flags == 0x140) variable = &v.text;
    void* extra = nullptr;
    if (to_extra) {
      extra = (c.flags & OPTION_ARG_STRING) ? static_cast<void*>(&v.extra_text)
              : (c.flags & OPTION_ARG_FLOAT) ? static_cast<void*>(&v.extra_float)
                                             : static_cast<void*>(&v.extra_integer);
    }
    const option_row table[] = {{"opt", c.flags, variable, 5, extra}, {nullptr, 0, nullptr, 0, nullptr}};
    words line = {"-opt"};
    line.insert(line.end(), c.arguments.begin(), c.arguments.end());
    const option_parse_result result = parse_option_words(table, line);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.applied, 1u);
    EXPECT_TRUE(result.unmatched.empty());
    switch (c.flags) {
      case 0x101: EXPECT_EQ(v.word.integer, c.expected_variable); break;
      case 0x104: EXPECT_EQ(v.word.number, c.expected_number); break;
      case 0x140: EXPECT_STREQ(v.text, c.expected_text); break;
      default: EXPECT_EQ(v.variable, c.expected_variable);
    }
    if (c.flags == 0x340) {
      EXPECT_STREQ(v.extra_text, c.expected_text);
    }
    if (c.flags == 0xB04) {
      EXPECT_EQ(v.extra_float, c.expected_number);
    }
    EXPECT_EQ(v.extra_integer, c.expected_extra);
  }
}

TEST(OptionParser, TextCopiesOutliveTheCommandLine) {
  const char* text = nullptr;
  const option_row table[] = {{"name", 0x140, &text, 0, nullptr}, {nullptr, 0, nullptr, 0, nullptr}};
  {
    words line = {"-name", std::string(300, 'x')};
    ASSERT_TRUE(parse_option_words(table, line).ok());
  }
  words churn(100, std::string(300, 'y'));  // reuse the freed heap
  EXPECT_EQ(std::string(text), std::string(300, 'x'));
}

TEST(OptionParser, LeavesOtherWordsAndAppliesRowsInOrder) {
  int32_t level = 0, flags = 0;
  const option_row table[] = {
      {"lvl", 0x101, &level, 0, nullptr},
      {"bit1", 0x800, &flags, 1, nullptr},
      {"bit4", 0x800, &flags, 4, nullptr},
      {nullptr, 0, nullptr, 0, nullptr},
  };
  const option_parse_result result =
      parse_option_words(table, {"in.wav", "-lvl", "3", "--writer", "-bit4", "-unknown", "-lvl", "8", "-bit1", "-"});
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(level, 8);  // the last one wins
  EXPECT_EQ(flags, 5);
  EXPECT_EQ(result.applied, 4u);
  EXPECT_EQ(result.unmatched, (words{"in.wav", "--writer", "-unknown", "-"}));
}

TEST(OptionParser, BadArgumentsAreRefusedAndChangeNothing) {
  int32_t integer = 9, marker = 0, extra = 0;
  float number = 1.0f;
  const option_row table[] = {
      {"i", 0x101, &integer, 0, nullptr},
      {"f", 0x104, &number, 0, nullptr},
      {"m", 0x301, &marker, 2, &extra},
      {nullptr, 0, nullptr, 0, nullptr},
  };
  const words refused[] = {
      {"-i", "12x"}, {"-i", ""}, {"-i", "0x10"}, {"-i", "4294967296"}, {"-f", "fast"}, {"-f", "1e99"}, {"-m", "x"},
  };
  for (const words& line : refused) {
    SCOPED_TRACE(line[0] + " '" + line[1] + "'");
    EXPECT_FALSE(parse_option_words(table, line).ok());
  }
  EXPECT_FALSE(parse_option_words(table, {"-i"}).ok());  // the argument is missing
  EXPECT_EQ(integer, 9);
  EXPECT_EQ(number, 1.0f);
  EXPECT_EQ(marker, 0);  // the value is not stored when the argument is refused
  EXPECT_TRUE(parse_option_words(table, {"-i", "-2147483648"}).ok());
  EXPECT_EQ(integer, INT32_MIN);
}

// Through a loaded plug-in's own table: the variables live in the plug-in and read back there.
TEST(OptionParser, FillsTheVariablesOfALoadedPlugin) {
  std::string error;
  auto library = plugin_library::load(std::string(ZINTARO_TEST_PLUGIN_DIR) + "/host_test_plugin.so", &error);
  ASSERT_TRUE(library) << error;
  auto* rows = static_cast<const option_row*>(library->find(MODULE_TYPE_OPTIONS)->entry->module_table);
  const option_parse_result result = parse_option_words(
      rows, {"-t_int", "77", "-t_text", "hello", "-t_or", "-t_or_float", "3.5", "-t_mark_text", "cp"});
  ASSERT_TRUE(result.ok()) << result.error;
  auto row = [&](const char* name) { return find_option_row(rows, name); };
  EXPECT_EQ(*static_cast<int32_t*>(row("t_int")->variable), 77);
  EXPECT_STREQ(*static_cast<const char**>(row("t_text")->variable), "hello");
  EXPECT_EQ(*static_cast<int32_t*>(row("t_or")->variable), 0x10 | 0x01 | 0x04);
  EXPECT_EQ(*static_cast<float*>(row("t_or_float")->extra), 3.5f);
  EXPECT_EQ(*static_cast<int32_t*>(row("t_mark_text")->variable), 4);
  EXPECT_STREQ(*static_cast<const char**>(row("t_mark_text")->extra), "cp");
}

}  // namespace
