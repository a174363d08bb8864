// zhost info PLUGIN: what the player's loader finds in one plug-in.
#include <cstdio>

#include "cli.h"
#include "core/descriptor_text.h"
#include "core/folder_summary.h"
#include "core/plugin_folder.h"

namespace {

using namespace zhost;

int run_info(cli::arguments& args) {
  const std::string directory = cli::take_plugin_dir(args);
  if (args.empty()) {
    plugin_folder folder(directory);
    std::fputs(describe_folder(folder).c_str(), stdout);
    return folder_is_sound(folder) ? cli::exit_success : cli::exit_failure;
  }
  cli::expect_operands(args, 1, "one PLUGIN (a path or a deliverable name)");
  const std::string path = resolve_plugin_path(args[0], directory);
  std::string error;
  auto library = plugin_library::load(path, &error);
  if (!library) {
    std::fprintf(stderr, "zhost info: %s\n", error.c_str());
    return cli::exit_failure;
  }
  std::fputs(describe_plugin(*library).c_str(), stdout);
  return library->problems().empty() ? cli::exit_success : cli::exit_failure;
}

const cli::registrar info_command{{
    "info",
    "print a plug-in's descriptor: modules, codecs, extensions, option rows",
    "usage: zhost info [--plugins DIR] PLUGIN\n"
    "\n"
    "Loads PLUGIN as the player does (a path, or a deliverable name such as dec_mpegaudio\n"
    "looked up in DIR, by default the plugins/ folder beside zhost), calls its entry and prints\n"
    "every module of its descriptor with its type, version word, name and table: codec lists,\n"
    "extensions, filled slots and option rows with the current values of their variables.\n"
    "Exit status 1 when the plug-in cannot be loaded or its descriptor is unsound.\n",
    run_info,
}};

}  // namespace
