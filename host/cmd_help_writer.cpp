// zhost help-writer NAME: a disk writer's own usage lines (out_help).
#include <cstdio>

#include "boundary/module.h"
#include "boundary/writer.h"
#include "cli.h"
#include "loader/plugin_folder.h"
#include "services/service_table.h"

namespace {

int run_help_writer(zhost::cli::arguments& args) {
  zhost::plugin_folder folder(zhost::cli::take_plugin_dir(args));
  zhost::cli::expect_operands(args, 1, "the name of an output module");
  const zhost::module_match writer = zhost::cli::find_output_module(folder, args[0]);
  const auto* table = writer.table<output_module_table>();
  if (table->out_help == nullptr) return zhost::cli::exit_failure;
  // The usage is what a user asked for: it goes to standard output.
  zhost::set_message_sink([](const std::string& line) { std::printf("%s\n", line.c_str()); });
  table->out_help();
  zhost::set_message_sink(nullptr);
  return zhost::cli::exit_success;
}

const zhost::cli::registrar help_writer_command{
    {"help-writer", "show a writer's own options",
     "usage: zhost help-writer [--plugins DIR] NAME\n"
     "\n"
     "Prints the options of the writer NAME (FLAC, OGGV, LAME, ...; any case), as the writer itself\n"
     "describes them (its out_help); they go on the command line of `zhost convert`.\n",
     run_help_writer}};

}  // namespace
