// A disk writer as the player holds it: the plug-in folder loaded, the output module found by
// name with its option table, command-line words parsed by the stand-in's parser. Tests that
// use it link zhost_core.
#ifndef ZINTARO_TESTS_WRITER_LOADED_WRITER_H
#define ZINTARO_TESTS_WRITER_LOADED_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "core/option_parser.h"
#include "core/plugin_folder.h"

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
  // One output file of a titled entry, opened and closed (a real file in the current folder).
  bool write_one_file(uint8_t writer_options = 0) {
    pei entry{};
    entry.source_path = "OPTIONS.WAV";
    entry.title_text = "Title";
    aui output{};
    output.sample_rate = 44100;
    output.channels = 2;
    output.writer_options = writer_options;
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

}  // namespace zintaro::test

#endif
