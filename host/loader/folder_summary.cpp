#include "loader/folder_summary.h"

#include <cstdio>

#include "boundary/display.h"
#include "boundary/mixer.h"
#include "decode_road/decode_run.h"

namespace zhost {

namespace {

std::string text_of(const char* text) { return text != nullptr ? text : "(no name)"; }

std::string describe_decoder(const module_entry& entry) {
  const auto& table = *static_cast<const decoder_module_table*>(entry.module_table);
  std::string text = "  decoder " + text_of(entry.module_name) + ":";
  const char* separator = " ";
  for (const codec_entry& codec : table.codec_list) {
    if (codec.codec_id == 0 && codec.codec_name == nullptr) break;
    char id[16];
    std::snprintf(id, sizeof id, "0x%X", codec.codec_id);
    text += separator + std::string(id) + " " + text_of(codec.codec_name);
    if (const std::string extensions = extensions_of_codec(codec.codec_id); !extensions.empty())
      text += " (" + extensions + ")";
    separator = ", ";
  }
  return text + "\n";
}

std::string describe_infile(const module_entry& entry) {
  const auto& table = *static_cast<const infile_module_table*>(entry.module_table);
  std::string text = "  infile " + text_of(entry.module_name) + ":";
  for (const char* extension : table.in_extensions) {
    if (extension == nullptr) break;
    text += std::string(" .") + extension;
  }
  return text + "\n";
}

std::string describe_module(const module_entry& entry) {
  switch (entry.module_type) {
    case MODULE_TYPE_DECODER: return describe_decoder(entry);
    case MODULE_TYPE_INFILE: return describe_infile(entry);
    case MODULE_TYPE_OUTPUT: {
      const auto& table = *static_cast<const output_module_table*>(entry.module_table);
      return "  writer " + text_of(entry.module_name) + ": ." + text_of(table.out_extension) + " files\n";
    }
    case MODULE_TYPE_MIXER: {
      const auto& table = *static_cast<const mixer_module_table*>(entry.module_table);
      return "  mixer " + text_of(table.mixer_id) + "\n";
    }
    case MODULE_TYPE_DISPLAY: return "  visual " + text_of(entry.module_name) + "\n";
    default: return "";  // option tables belong to their writer: `zhost info PLUGIN` lists them
  }
}

}  // namespace

std::string describe_folder(plugin_folder& folder) {
  std::string text;
  for (const auto& library : folder.libraries()) {
    text += library->deliverable_name() + "\n";
    for (const module_info& module : library->modules())
      if (module.usable) text += describe_module(*module.entry);
    for (const std::string& problem : library->problems()) text += "  problem: " + problem + "\n";
  }
  for (const std::string& error : folder.load_errors()) text += "not loaded: " + error + "\n";
  return text;
}

bool folder_is_sound(plugin_folder& folder) {
  for (const auto& library : folder.libraries())
    if (!library->problems().empty()) return false;
  return folder.load_errors().empty();
}

}  // namespace zhost
