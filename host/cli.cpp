/*
 * Keeps the list of subcommands and takes command-line words apart for them. Registrars fill one
 * shared list, which find_command searches by exact name. The take_ functions remove what they
 * recognise from args, so a subcommand calls them before it checks the remainder, for instance
 * with expect_operands. Bad input leaves through usage_error rather than a return value.
 */
#include "cli.h"

#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace zhost::cli {

namespace {

// A static inside the function is built on first use, so registrars that run before main in other
// source files find a ready list whatever the initialisation order.
std::vector<command>& registry() {
  static std::vector<command> entries;
  return entries;
}

}  // namespace

void register_command(const command& entry) { registry().push_back(entry); }

const std::vector<command>& commands() { return registry(); }

const command* find_command(const std::string& name) {
  for (const command& entry : registry())
    if (name == entry.name) return &entry;
  return nullptr;
}

std::string default_plugin_dir() {
  char self[PATH_MAX];
  // readlink adds no terminator; the byte held back leaves room for it.
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return "plugins";
  self[length] = '\0';
  return (std::filesystem::path(self).parent_path() / "plugins").string();
}

std::string take_plugin_dir(arguments& args) {
  auto given = take_value(args, "--plugins");
  return given ? *given : default_plugin_dir();
}

bool take_flag(arguments& args, const std::string& flag) {
  bool found = false;
  for (auto word = args.begin(); word != args.end();) {
    if (*word == flag) {
      word = args.erase(word);
      found = true;
    } else {
      ++word;
    }
  }
  return found;
}

// Repeats are removed too and the last one wins: --bass 20 --bass=70 gives 70. The word after the
// name is taken whatever it looks like, even with a leading dash.
std::optional<std::string> take_value(arguments& args, const std::string& name) {
  std::optional<std::string> value;
  for (size_t i = 0; i < args.size();) {
    if (args[i] == name) {
      if (i + 1 >= args.size()) throw usage_error(name + " needs a value");
      value = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    } else if (args[i].rfind(name + "=", 0) == 0) {
      value = args[i].substr(name.size() + 1);
      args.erase(args.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  return value;
}

long long parse_number(const std::string& text, long long minimum, long long maximum, const std::string& what) {
  // strtoll sets errno on overflow but does not clear it, so a stale ERANGE would reject a good
  // number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // An empty text needs its own test, as it leaves end at the terminator just like a complete
  // number; 12x stops at the x and fails.
  if (text.empty() || *end != '\0' || errno == ERANGE || value < minimum || value > maximum)
    throw usage_error(what + " must be a whole number from " + std::to_string(minimum) + " to " +
                      std::to_string(maximum) + ", not '" + text + "'");
  return value;
}

void expect_operands(const arguments& args, size_t count, const std::string& what) {
  for (const std::string& word : args)
    if (word.size() > 1 && word[0] == '-') throw usage_error("unknown option " + word);
  if (args.size() != count) throw usage_error("expected " + what);
}

// Names are gathered during the search so that the error can list them. The match holds raw
// pointers into the folder's libraries, so the folder must outlive it.
module_match find_output_module(plugin_folder& folder, const std::string& name) {
  std::string known;
  for (const auto& library : folder.libraries()) {
    for (const module_info& module : library->modules()) {
      const char* module_name = module.entry->module_name;
      if (!module.usable || module.entry->module_type != MODULE_TYPE_OUTPUT || module_name == nullptr) continue;
      if (::strcasecmp(module_name, name.c_str()) == 0) return {library.get(), &module};
      known.append(known.empty() ? "" : ", ").append(module_name);
    }
  }
  throw usage_error("unknown writer '" + name + "'; " +
                    (known.empty() ? "there is none in " + folder.directory() : "the writers are " + known));
}

mixer_settings take_mixer_settings(arguments& args) {
  mixer_settings settings;
  if (auto bass = take_value(args, "--bass")) settings.bass = static_cast<int32_t>(parse_number(*bass, 0, 100, "--bass"));
  if (auto treble = take_value(args, "--treble"))
    settings.treble = static_cast<int32_t>(parse_number(*treble, 0, 100, "--treble"));
  settings.loudness = take_flag(args, "--loudness");
  return settings;
}

}  // namespace zhost::cli
