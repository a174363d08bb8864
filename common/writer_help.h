// The framing of every writer's usage text: dashes, title, the options, dashes again.
#ifndef ZINTARO_COMMON_WRITER_HELP_H
#define ZINTARO_COMMON_WRITER_HELP_H

namespace zintaro {

struct writer_help_text {
  unsigned dash_count;              // 78, 79 or 66
  const char* title;                // "OGGV : ... (disk writer) v1.54.3"
  const char* const* option_lines;  // ended by a null pointer; may hold empty lines and notes
};

// One host_message call per line: dashes, title, an empty line, the "Available options" line,
// the option lines, dashes.
void writer_help(const writer_help_text& help);

}  // namespace zintaro

#endif
