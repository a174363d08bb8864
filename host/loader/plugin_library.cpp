#include "loader/plugin_library.h"

#include <dlfcn.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>

#include "loader/module_types.h"
#include "services/service_table.h"

namespace zhost {

namespace {

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

}  // namespace

std::unique_ptr<plugin_library> plugin_library::load(const std::string& path, std::string* error,
                                                     const host_service_table* services,
                                                     const void* runtime_block) {
  std::unique_ptr<plugin_library> library(new plugin_library);
  library->path_ = path;
  library->handle_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library->handle_ == nullptr) {
    if (error) *error = std::string("cannot load ") + path + ": " + ::dlerror();
    return nullptr;
  }
  void* symbol = ::dlsym(library->handle_, "zintaro_dll_entrypoint");
  if (symbol == nullptr) {
    if (error) *error = path + " has no zintaro_dll_entrypoint";
    return nullptr;
  }
  library->entry_ = reinterpret_cast<zintaro_entry_fn>(symbol);
  library->enter(services ? services : host_services(), runtime_block ? runtime_block : host_runtime_block());
  return library;
}

plugin_library::~plugin_library() {
  // Every stream of a decoder has been closed by now; its module-wide tables go with the unload.
  for (const module_info& module : modules_) {
    if (module.entry->module_type != MODULE_TYPE_DECODER || !module.usable) continue;
    auto* table = static_cast<const decoder_module_table*>(module.entry->module_table);
    if (used_decoders_.count(table) && table->dec_deinit) table->dec_deinit();
  }
  if (handle_) ::dlclose(handle_);
}

const module_descriptor* plugin_library::enter(const host_service_table* services, const void* runtime_block) {
  descriptor_ = entry_(services, runtime_block);
  walk();
  return descriptor_;
}

std::string plugin_library::deliverable_name() const {
  return std::filesystem::path(path_).stem().string();
}

void plugin_library::walk() {
  modules_.clear();
  problems_.clear();
  if (descriptor_ == nullptr) {
    problems_.push_back("the entry returned no descriptor");
    return;
  }
  if (descriptor_->interface_version != ZINTARO_INTERFACE_VERSION)
    problems_.push_back("interface version " + hex(descriptor_->interface_version) + ", expected " +
                        hex(ZINTARO_INTERFACE_VERSION));
  unsigned index = 0;
  for (; index < MODULE_DESCRIPTOR_MAX_ENTRIES; ++index) {
    const module_entry* entry = descriptor_->module_list[index];
    if (entry == nullptr) break;
    const std::string where = "module " + std::to_string(index) + ": ";
    bool usable = true;
    const uint32_t version = module_type_version(entry->module_type);
    if (version == 0) {
      problems_.push_back(where + "unknown type " + hex(entry->module_type));
      usable = false;
    } else if (entry->type_version != version) {
      problems_.push_back(where + "version " + hex(entry->type_version) + " does not go with type " +
                          hex(entry->module_type) + " (expected " + hex(version) + ")");
      usable = false;
    }
    if (entry->reserved != 0) problems_.push_back(where + "reserved word is " + hex(entry->reserved));
    const bool is_options = entry->module_type == MODULE_TYPE_OPTIONS;
    if (is_options && entry->module_name != nullptr) problems_.push_back(where + "an option table has a name");
    if (!is_options && entry->module_name == nullptr) problems_.push_back(where + "no module name");
    if (entry->module_table == nullptr) {
      problems_.push_back(where + "no module table");
      usable = false;
    }
    modules_.push_back({entry, index, usable});
  }
  if (index == MODULE_DESCRIPTOR_MAX_ENTRIES) problems_.push_back("the module list has no null end");
}

const module_info* plugin_library::find(uint32_t type, std::string_view name) const {
  for (const module_info& module : modules_) {
    if (!module.usable || module.entry->module_type != type) continue;
    if (!name.empty() && (module.entry->module_name == nullptr || name != module.entry->module_name)) continue;
    return &module;
  }
  return nullptr;
}

const decoder_module_table* plugin_library::find_decoder(uint32_t codec_id) const {
  for (const module_info& module : modules_) {
    if (!module.usable || module.entry->module_type != MODULE_TYPE_DECODER) continue;
    auto* table = static_cast<const decoder_module_table*>(module.entry->module_table);
    for (const codec_entry& codec : table->codec_list) {
      if (codec.codec_id == 0 && codec.codec_name == nullptr) break;
      if (codec.codec_id == codec_id) return table;
    }
  }
  return nullptr;
}

const infile_module_table* plugin_library::find_infile(std::string_view extension) const {
  const std::string wanted(extension);
  for (const module_info& module : modules_) {
    if (!module.usable || module.entry->module_type != MODULE_TYPE_INFILE) continue;
    auto* table = static_cast<const infile_module_table*>(module.entry->module_table);
    for (const char* listed : table->in_extensions) {
      if (listed == nullptr) break;
      if (::strcasecmp(listed, wanted.c_str()) == 0) return table;
    }
  }
  return nullptr;
}

}  // namespace zhost
