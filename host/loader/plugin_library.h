// One loaded plug-in, loaded the way the player loads it: dlopen, the entry found by name and
// called with the service table and the runtime block, the descriptor walked and checked.
#ifndef ZHOST_PLUGIN_LIBRARY_H
#define ZHOST_PLUGIN_LIBRARY_H

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "boundary/decoder.h"
#include "boundary/host_services.h"
#include "boundary/infile.h"
#include "boundary/module.h"

namespace zhost {

struct module_info {
  const module_entry* entry;
  unsigned index;      // position in the module list
  bool usable;         // known type with its own version word and a table
};

class plugin_library {
 public:
  // Null on failure, with the reason in *error.
  static std::unique_ptr<plugin_library> load(const std::string& path, std::string* error,
                                              const host_service_table* services = nullptr,
                                              const void* runtime_block = nullptr);
  ~plugin_library();
  plugin_library(const plugin_library&) = delete;
  plugin_library& operator=(const plugin_library&) = delete;

  // Calls the entry again (the player may); the walk is redone from what it returns.
  const module_descriptor* enter(const host_service_table* services, const void* runtime_block);

  const std::string& path() const { return path_; }
  std::string deliverable_name() const;  // file name without directory and ".so"
  const module_descriptor* descriptor() const { return descriptor_; }
  const std::vector<module_info>& modules() const { return modules_; }
  // What the descriptor walk found wrong; empty for a sound descriptor.
  const std::vector<std::string>& problems() const { return problems_; }

  // The first usable module of the type (and name, when one is given).
  const module_info* find(uint32_t type, std::string_view name = {}) const;
  // The first usable decoder whose codec_list holds the identifier.
  const decoder_module_table* find_decoder(uint32_t codec_id) const;
  // The first usable infile module listing the extension (no dot, any case).
  const infile_module_table* find_infile(std::string_view extension) const;

  // dec_deinit runs at unload for every decoder module that was opened.
  void note_decoder_used(const decoder_module_table* table) { used_decoders_.insert(table); }

 private:
  plugin_library() = default;
  void walk();

  std::string path_;
  void* handle_ = nullptr;
  zintaro_entry_fn entry_ = nullptr;
  const module_descriptor* descriptor_ = nullptr;
  std::vector<module_info> modules_;
  std::vector<std::string> problems_;
  std::set<const decoder_module_table*> used_decoders_;
};

}  // namespace zhost

#endif
