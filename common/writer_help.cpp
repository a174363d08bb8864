/*
 * Prints a writer's usage text line by line through writer_message, framed by two identical rules
 * of dashes.
 */
#include "writer_help.h"

#include <string>

#include "writer_services.h"

namespace zintaro {

void writer_help(const writer_help_text& help) {
  const std::string dashes(help.dash_count, '-');
  writer_message(dashes.c_str());
  writer_message(help.title);
  writer_message("");
  writer_message("Available options (use in the command line of Zintaro):");
  // A null list prints no option lines.
  for (const char* const* line = help.option_lines; line != nullptr && *line != nullptr; ++line)
    writer_message(*line);
  writer_message(dashes.c_str());
}

}  // namespace zintaro
