// The plug-in folder: every *.so in it, loaded on first need, searched for a module.
#ifndef ZHOST_PLUGIN_FOLDER_H
#define ZHOST_PLUGIN_FOLDER_H

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/writer.h"
#include "loader/plugin_library.h"

namespace zhost {

struct module_match {
  plugin_library* library = nullptr;
  const module_info* module = nullptr;
  explicit operator bool() const { return module != nullptr; }
  template <class Table>
  const Table* table() const { return static_cast<const Table*>(module->entry->module_table); }
};

class plugin_folder {
 public:
  explicit plugin_folder(std::string directory);

  const std::string& directory() const { return directory_; }
  // Loads every plug-in not loaded yet; load failures are kept in load_errors(). find_decoder
  // loads them in name order only up to the first that has the codec.
  const std::vector<std::unique_ptr<plugin_library>>& libraries();
  const std::vector<std::string>& load_errors() const { return load_errors_; }

  module_match find_module(uint32_t type, std::string_view name = {});
  module_match find_decoder(uint32_t codec_id);
  // What a road says when find_decoder finds none: "no decoder module for codec 0xN in DIR".
  std::string missing_decoder(uint32_t codec_id) const;
  // The first infile module that lists the file's extension (any case) in its in_extensions.
  module_match find_infile(const std::string& path);
  // The option table that follows an output module in its plug-in's list, or null.
  static const option_row* options_after(const module_match& output);

 private:
  bool load_next();

  std::string directory_;
  bool listed_ = false;
  std::vector<std::string> paths_;
  size_t next_path_ = 0;
  std::vector<std::unique_ptr<plugin_library>> libraries_;
  std::vector<std::string> load_errors_;
};

// PLUGIN as given on a command line: an existing path, or a deliverable name looked up in the
// folder ("dec_mpegaudio" or "dec_mpegaudio.so").
std::string resolve_plugin_path(const std::string& plugin, const std::string& directory);

}  // namespace zhost

#endif
