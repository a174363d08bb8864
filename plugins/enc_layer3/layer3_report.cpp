#include <cstdarg>
#include <cstdio>

#include "common/writer_services.h"
#include "layer3_writer.h"

namespace zintaro::layer3 {

namespace {
constexpr std::size_t REPORT_BYTES = 500;
}  // namespace

// The library's report functions carry no user pointer: every message goes to the one player.
void mp3_report_to_host(const char* format, va_list arguments) {
  char line[REPORT_BYTES];
  std::vsnprintf(line, sizeof line, format, arguments);  // a longer text is cut at 499 characters
  writer_message(line);
}

}  // namespace zintaro::layer3
