// zhost info PLUGIN: what the player's loader finds in one plug-in.
#include <cstdio>

#include "cli.h"
#include "loader/descriptor_text.h"
#include "loader/folder_summary.h"
#include "loader/plugin_folder.h"

namespace {

using namespace zhost;

// Without an operand this lists the whole folder, and with one it loads and prints a single
// plug-in. In both branches the exit status carries the verdict on soundness, so a script can test
// it without reading the text.
int run_info(cli::arguments& args) {
  // Takes --plugins and its value first, so that the args.empty() test below sees only operands:
  // `info --plugins DIR` must still count as a listing.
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
  // The description is printed even when the descriptor has problems; they change only the exit
  // status. A plug-in that fails to load has already returned above with its reason on stderr.
  std::fputs(describe_plugin(*library).c_str(), stdout);
  return library->problems().empty() ? cli::exit_success : cli::exit_failure;
}

const cli::registrar info_command{{
    "info",
    "list the installed plug-ins, or show one plug-in's modules in full",
    "usage: zhost info [--plugins DIR]\n"
    "       zhost info [--plugins DIR] PLUGIN\n"
    "\n"
    "Without PLUGIN, lists every plug-in of DIR (default: plugins/ beside zhost) with what it\n"
    "offers: decoders with their codecs and file extensions, writers with their names (for\n"
    "`zhost convert --writer NAME`) and output extensions, infiles with their extensions, mixers\n"
    "and visuals.\n"
    "\n"
    "With PLUGIN (a path, or a name such as dec_mpegaudio looked up in DIR), loads it as the player\n"
    "does and prints every module of its descriptor: type, version word, name, codec lists,\n"
    "extensions, filled slots and option rows with the current values of their variables.\n"
    "\n"
    "Exit status 1 when a plug-in cannot be loaded or its descriptor is unsound.\n",
    run_info,
}};

}  // namespace
