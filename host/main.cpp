// zhost: the stand-in for the player. Dispatches to the registered subcommands.
#include <cstdio>
#include <exception>

#include "cli.h"

namespace {

void print_overview() {
  std::printf("usage: zhost [--plugins DIR] COMMAND [ARGS]\n\ncommands:\n");
  for (const auto& entry : zhost::cli::commands()) std::printf("  %-12s %s\n", entry.name, entry.summary);
  std::printf("\n'zhost COMMAND --help' describes one command.\n");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace zhost::cli;
  arguments words(argv + 1, argv + argc);
  // A --plugins given before the command belongs to the command.
  arguments leading;
  // When the option is repeated, the last directory replaces the earlier ones. Without a value
  // after it, `--plugins` stays in words and is looked up as a command.
  while (words.size() >= 2 && words[0] == "--plugins") {
    leading.assign(words.begin(), words.begin() + 2);
    words.erase(words.begin(), words.begin() + 2);
  }
  if (words.empty() || words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
    print_overview();
    // The same text is a usage error when no command was given, and a success when help was
    // requested.
    return words.empty() ? exit_usage : exit_success;
  }
  const command* entry = find_command(words[0]);
  if (entry == nullptr) {
    std::fprintf(stderr, "zhost: unknown command '%s' (try zhost --help)\n", words[0].c_str());
    return exit_usage;
  }
  arguments args(words.begin() + 1, words.end());
  // `--plugins P convert a.wav` reaches the command as `--plugins P a.wav`, as if the option had
  // followed its name.
  args.insert(args.begin(), leading.begin(), leading.end());
  if (take_flag(args, "--help") || take_flag(args, "-h")) {
    std::fputs(entry->usage, stdout);
    return exit_success;
  }
  // usage_error is caught first, so wrong arguments get the help hint and exit_usage, while other
  // standard exceptions end in exit_failure.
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
