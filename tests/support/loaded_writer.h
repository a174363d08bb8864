// A disk writer loaded the way the player loads it: its option table parsed by the stand-in's
// parser, and an output opened and closed over real files in the current folder.
#ifndef ZINTARO_TESTS_SUPPORT_LOADED_WRITER_H
#define ZINTARO_TESTS_SUPPORT_LOADED_WRITER_H

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "boundary/writer.h"
#include "core/option_parser.h"
#include "core/plugin_folder.h"

namespace test_support {

class loaded_writer {
 public:
  explicit loaded_writer(const char* module_name) : folder_(ZINTARO_PLUGIN_DIR) {
    writer_ = folder_.find_module(MODULE_TYPE_OUTPUT, module_name);
    if (writer_) rows_ = zhost::plugin_folder::options_after(writer_);
  }
  bool found() const { return rows_ != nullptr; }
  const option_row* rows() const { return rows_; }
  const output_module_table& table() const { return *writer_.table<output_module_table>(); }

  // "" when every word named a row; else the parser's error or the first word left over.
  std::string parse(const std::vector<std::string>& words) {
    const auto parsed = zhost::parse_option_words(rows_, words);
    if (!parsed.ok()) return parsed.error;
    return parsed.unmatched.empty() ? "" : "unmatched " + parsed.unmatched[0];
  }

  // One output for the source OPTIONS.WAV (16-bit stereo at 44.1 kHz), opened and closed.
  bool write_one_file() {
    pei entry{};
    entry.source_path = "OPTIONS.WAV";
    entry_holder holder{};
    holder.entry_pei = &entry;
    aui output{};
    output.sample_rate = 44100;
    output.channels = 2;
    output.sample_format = SAMPLE_FORMAT_INTEGER;
    output.bits_per_sample = 16;
    output.bytes_per_sample = 2;
    output.holder = &holder;
    output.entry = &entry;
    table().out_clear(&output);
    if (table().out_reopen(&output) != 0) return false;
    table().out_close(&output);
    return true;
  }

 private:
  zhost::plugin_folder folder_;
  zhost::module_match writer_;
  const option_row* rows_ = nullptr;
};

// One row of an option table as a test expects it: whether it has an `extra` variable.
struct expected_option_row {
  const char* name;
  uint32_t flags;
  int32_t value;
  bool extra;
};

// The table holds exactly these rows, in this order, and then the all-zero end row.
inline void expect_option_rows(const option_row* table, std::span<const expected_option_row> rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    ASSERT_NE(table[i].name, nullptr);
    EXPECT_STREQ(table[i].name, rows[i].name);
    EXPECT_EQ(table[i].flags, rows[i].flags);
    EXPECT_EQ(table[i].value, rows[i].value);
    EXPECT_EQ(table[i].extra != nullptr, rows[i].extra);
  }
  EXPECT_EQ(table[rows.size()].name, nullptr);
  EXPECT_EQ(table[rows.size()].variable, nullptr);
}

}  // namespace test_support

#endif
