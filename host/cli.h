// zhost's subcommands and the argument handling they share.
//
// A subcommand is one cmd_NAME.cpp file that defines a command and registers it:
//
//   namespace { int run_info(zhost::cli::arguments& args) { ... } }
//   static const zhost::cli::registrar info_command{{"info", "summary", "usage text", run_info}};
//
// main() hands it the words after its name, answers --help with the usage text, and turns a
// usage_error into exit status 2.
#ifndef ZHOST_CLI_H
#define ZHOST_CLI_H

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode_road/mixer_road.h"
#include "loader/plugin_folder.h"

namespace zhost::cli {

enum exit_status { exit_success = 0, exit_failure = 1, exit_usage = 2 };

// Thrown for a bad command line: main prints it with a pointer to --help and exits with 2.
struct usage_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using arguments = std::vector<std::string>;

struct command {
  const char* name;
  const char* summary;  // one line in `zhost --help`
  const char* usage;    // the text of `zhost NAME --help`
  int (*run)(arguments& args);
};

void register_command(const command& entry);
const std::vector<command>& commands();
const command* find_command(const std::string& name);

struct registrar {
  explicit registrar(const command& entry) { register_command(entry); }
};

// The plugins/ folder beside the zhost executable.
std::string default_plugin_dir();
// Takes "--plugins DIR" (or --plugins=DIR) out of args; the default folder when absent.
std::string take_plugin_dir(arguments& args);
// Takes a flag out of args; true when it was there.
bool take_flag(arguments& args, const std::string& flag);
// Takes "NAME VALUE" (or NAME=VALUE) out of args; a NAME without a value is a usage error.
std::optional<std::string> take_value(arguments& args, const std::string& name);
// A whole decimal number within [minimum, maximum], else a usage error naming what it is.
long long parse_number(const std::string& text, long long minimum, long long maximum, const std::string& what);
// The words left must be exactly `count` operands that do not start with a dash.
void expect_operands(const arguments& args, size_t count, const std::string& what);
// The output module `name` in the folder, whatever the case of its letters. A name that no
// writer has is a usage error that lists the writers there are.
module_match find_output_module(plugin_folder& folder, const std::string& name);

// Takes the tone controls out of args: --bass N and --treble N (0 to 100, centre 50), --loudness.
mixer_settings take_mixer_settings(arguments& args);

}  // namespace zhost::cli

#endif
