#include "loader/plugin_folder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace zhost {

namespace fs = std::filesystem;

namespace {

// The plug-in files in name order.
std::vector<std::string> plugin_paths(const std::string& directory) {
  std::vector<std::string> paths;
  std::error_code failure;
  for (const auto& item : fs::directory_iterator(directory, failure)) {
    if (item.path().extension() == ".so" && item.is_regular_file(failure)) paths.push_back(item.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// The match for a table that one of the library's modules points to.
module_match owner_of(plugin_library& library, const void* table) {
  for (const module_info& module : library.modules())
    if (module.entry->module_table == table) return {&library, &module};
  return {};
}

}  // namespace

plugin_folder::plugin_folder(std::string directory) : directory_(std::move(directory)) {}

const std::vector<std::unique_ptr<plugin_library>>& plugin_folder::libraries() {
  while (load_next()) {
  }
  return libraries_;
}

// Loads the next plug-in file in name order; false once every file has been tried. A search
// that stops at its first match leaves the later files unloaded, and finds what it would have
// found with all of them loaded.
bool plugin_folder::load_next() {
  if (!listed_) {
    listed_ = true;
    paths_ = plugin_paths(directory_);
  }
  if (next_path_ == paths_.size()) return false;
  std::string error;
  auto library = plugin_library::load(paths_[next_path_++], &error);
  if (library)
    libraries_.push_back(std::move(library));
  else
    load_errors_.push_back(error);
  return true;
}

module_match plugin_folder::find_module(uint32_t type, std::string_view name) {
  for (const auto& library : libraries()) {
    if (const module_info* module = library->find(type, name)) return {library.get(), module};
  }
  return {};
}

std::string plugin_folder::missing_decoder(uint32_t codec_id) const {
  char text[48];
  std::snprintf(text, sizeof text, "no decoder module for codec 0x%X in ", codec_id);
  return text + directory_;
}

module_match plugin_folder::find_decoder(uint32_t codec_id) {
  for (size_t searched = 0;; ++searched) {
    while (searched == libraries_.size()) {
      if (!load_next()) return {};
    }
    plugin_library& library = *libraries_[searched];
    if (const decoder_module_table* table = library.find_decoder(codec_id)) return owner_of(library, table);
  }
}

module_match plugin_folder::find_infile(const std::string& path) {
  const std::string extension = fs::path(path).extension().string();
  if (extension.size() < 2) return {};
  for (const auto& library : libraries()) {
    if (const infile_module_table* table = library->find_infile(std::string_view(extension).substr(1)))
      return owner_of(*library, table);
  }
  return {};
}

const option_row* plugin_folder::options_after(const module_match& output) {
  if (!output) return nullptr;
  const auto& modules = output.library->modules();
  const unsigned next = output.module->index + 1;
  if (next >= modules.size()) return nullptr;
  const module_info& candidate = modules[next];
  if (!candidate.usable || candidate.entry->module_type != MODULE_TYPE_OPTIONS) return nullptr;
  return static_cast<const option_row*>(candidate.entry->module_table);
}

std::string resolve_plugin_path(const std::string& plugin, const std::string& directory) {
  std::error_code failure;
  if (plugin.find('/') != std::string::npos) return plugin;
  // A bare name would send the loader to its library path: a file here is taken as a path.
  if (fs::is_regular_file(plugin, failure)) return "./" + plugin;
  std::string file = plugin;
  if (fs::path(file).extension() != ".so") file += ".so";
  return (fs::path(directory) / file).string();
}

}  // namespace zhost
