// A disk writer as the player holds it: the plug-in folder loaded, the output module found by
// name with its option table, command-line words parsed by the stand-in's parser. Tests that
// use it link zhost_core.
#ifndef ZINTARO_TESTS_WRITER_LOADED_WRITER_H
#define ZINTARO_TESTS_WRITER_LOADED_WRITER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "loader/plugin_folder.h"
#include "writer_road/option_parser.h"

namespace zintaro::test {

class loaded_writer {
 public:
  explicit loaded_writer(const char* module_name) : folder_(ZINTARO_PLUGIN_DIR) {
    writer_ = folder_.find_module(MODULE_TYPE_OUTPUT, module_name);
    if (writer_) rows_ = zhost::plugin_folder::options_after(writer_);
  }
  bool found() const { return rows_ != nullptr; }
  const option_row* rows() const { return rows_; }
  const output_module_table& table() const { return *writer_.table<output_module_table>(); }

  // Empty, or what the parser refused or left over.
  std::string parse(const std::vector<std::string>& words) {
    const auto parsed = zhost::parse_option_words(rows_, words);
    if (!parsed.ok()) return parsed.error;
    return parsed.unmatched.empty() ? "" : "unmatched " + parsed.unmatched[0];
  }
  // One output file of a titled entry, 16-bit stereo at 44.1 kHz, opened and closed (a real file
  // in the current folder).
  bool write_one_file(uint8_t writer_options = 0) {
    pei entry{};
    entry.source_path = "OPTIONS.WAV";
    entry.title_text = "Title";
    entry_holder holder{};
    holder.entry_pei = &entry;
    aui output{};
    output.sample_rate = 44100;
    output.channels = 2;
    output.sample_format = SAMPLE_FORMAT_INTEGER;
    output.bits_per_sample = 16;
    output.bytes_per_sample = 2;
    output.writer_options = writer_options;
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

// One row of an option table as a test expects it; `extra`: whether it has a second variable.
struct expected_option_row {
  const char* name;
  uint32_t flags;
  int32_t value;
  bool extra;
};

// The table holds exactly these rows in this order, then the all-zero end row.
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

}  // namespace zintaro::test

#endif
