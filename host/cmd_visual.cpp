// zhost visual PLUGIN: the plug-in's display module over the stand-in's text screen, live in
// the terminal or dumped frame by frame.
#include <cstdio>

#include "cli.h"
#include "display_road/visual_run.h"

namespace {

using namespace zhost;

// "COLSxROWS", each within what the BIOS area's bytes can report.
void parse_size(const std::string& text, visual_options& options) {
  // Splits at the first lower-case x: "80x25" gives "80" and "25", while "80X25" has no separator
  // and is rejected as a usage error.
  const size_t x = text.find('x');
  if (x == std::string::npos) throw cli::usage_error("--size must be COLSxROWS, not '" + text + "'");
  // The bounds of 1 to 255 keep each dimension non-zero and within one byte, which also makes the
  // narrowing casts here and below lossless.
  options.columns = static_cast<unsigned>(cli::parse_number(text.substr(0, x), 1, 255, "--size columns"));
  options.rows = static_cast<unsigned>(cli::parse_number(text.substr(x + 1), 1, 255, "--size rows"));
}

// Options are taken before the operand count is checked, so that exactly one argument, the
// plug-in, remains. Bad arguments leave by throwing usage_error before anything is loaded; later
// failures print a line and return exit_failure.
int run_visual_command(cli::arguments& args) {
  const std::string directory = cli::take_plugin_dir(args);
  visual_options options;
  // When --size is absent, the defaults that visual_options was built with stay in force.
  if (auto size = cli::take_value(args, "--size")) parse_size(*size, options);
  if (auto frames = cli::take_value(args, "--frames"))
    options.frames = static_cast<uint64_t>(cli::parse_number(*frames, 0, 1LL << 40, "--frames"));
  // An empty path means no dump, which is how the check below tells the two modes apart.
  if (auto dump = cli::take_value(args, "--dump")) options.dump_path = *dump;
  cli::expect_operands(args, 1, "one PLUGIN (a path or a deliverable name)");
  // A dump has no terminal user to end it with Ctrl-C, so it needs a frame count as its stopping
  // point.
  if (!options.dump_path.empty() && !options.frames) throw cli::usage_error("--dump needs --frames N");

  std::string error;
  auto library = plugin_library::load(resolve_plugin_path(args[0], directory), &error);
  if (!library) {
    std::fprintf(stderr, "zhost visual: %s\n", error.c_str());
    return cli::exit_failure;
  }
  // A plug-in may load well and still hold other kinds of module only, so this case has its own
  // message.
  const module_info* display = library->find(MODULE_TYPE_DISPLAY);
  if (display == nullptr) {
    std::fprintf(stderr, "zhost visual: %s has no display module\n", library->path().c_str());
    return cli::exit_failure;
  }
  // The display entry was found through library, which this scope keeps alive until run_visual
  // returns. The result of the run becomes the exit status unchanged.
  return run_visual(*library, *display, options);
}

const cli::registrar visual_command{{
    "visual",
    "show a visual plug-in at work on a player-like text screen",
    "usage: zhost visual [--plugins DIR] PLUGIN [--size COLSxROWS] [--frames N] [--dump FILE]\n"
    "\n"
    "Loads PLUGIN (a path, or a deliverable name such as scope_tiles looked up in DIR) and runs\n"
    "its first display module as the player does: display_init once, display_start,\n"
    "display_frame at the module's rate, display_stop, display_close. The text screen is\n"
    "COLSxROWS cells (default 80x25, at most 255x255), reported by the simulated BIOS data area,\n"
    "whose timer ticks 18.2 times per second of simulated time.\n"
    "\n"
    "Without --dump the player's page (title, time, level bars, analyser) is drawn before every\n"
    "frame and the visible screen is shown in the terminal with ANSI colours, until N frames\n"
    "or Ctrl-C; the terminal is restored either way.\n"
    "\n"
    "options:\n"
    "  --size COLSxROWS  the text screen's size\n"
    "  --frames N        stop after N frames\n"
    "  --dump FILE       no terminal: the player's screen holds cell 0x8000 | (row x COLS + column),\n"
    "                    and after each frame the visible cells are appended to FILE as\n"
    "                    little-endian 16-bit words, row by row (needs --frames)\n"
    "\n"
    "Exit status: 0 success, 1 when the module refused to run, left the player's screen pointer\n"
    "elsewhere or wrote past the screen, or FILE could not be written, 2 usage error.\n",
    run_visual_command,
}};

}  // namespace
