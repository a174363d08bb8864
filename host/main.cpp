// zhost: the stand-in for the player. Dispatches to the registered subcommands.
#include <cstdio>
#include <exception>

#include "boundary/module.h"
#include "cli.h"

namespace {

// On stdout when asked for, on stderr when the command line was wrong.
void print_overview(std::FILE* to) {
  std::fprintf(to, "usage: zhost [--plugins DIR] COMMAND [ARGS]\n       zhost --version\n\ncommands:\n");
  for (const auto& entry : zhost::cli::commands()) std::fprintf(to, "  %-12s %s\n", entry.name, entry.summary);
  std::fprintf(to, "\n'zhost COMMAND --help' describes one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zhost::cli;
  arguments words(argv + 1, argv + argc);
  // A --plugins given before the command belongs to the command.
  arguments leading;
  while (words.size() >= 2 && words[0] == "--plugins") {
    leading.assign(words.begin(), words.begin() + 2);
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty()) {
    print_overview(stderr);
    return exit_usage;
  }
  if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    print_overview(stdout);
    return exit_success;
  }
  if (words[0] == "--version") {
    std::printf("zhost %s (plug-in interface 0x%X)\n", ZHOST_VERSION, ZINTARO_INTERFACE_VERSION);
    return exit_success;
  }
  const command* entry = find_command(words[0]);
  if (entry == nullptr) {
    std::fprintf(stderr, "zhost: unknown command '%s' (try zhost --help)\n", words[0].c_str());
    return exit_usage;
  }
  arguments args(words.begin() + 1, words.end());
  args.insert(args.begin(), leading.begin(), leading.end());
  if (take_flag(args, "--help") || take_flag(args, "-h")) {
    std::fputs(entry->usage, stdout);
    return exit_success;
  }
  try {
    return entry->run(args);
  } catch (const usage_error& problem) {
    std::fprintf(stderr, "zhost %s: %s (try zhost %s --help)\n", entry->name, problem.what(), entry->name);
    return exit_usage;
  } catch (const std::exception& problem) {
    std::fprintf(stderr, "zhost %s: %s\n", entry->name, problem.what());
    return exit_failure;
  }
}
