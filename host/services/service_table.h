// The stand-in's host_service_table: file services over real files, one-line messages and a
// display hook that only counts its calls.
#ifndef ZHOST_SERVICE_TABLE_H
#define ZHOST_SERVICE_TABLE_H

#include <functional>
#include <string>
#include <vector>

#include "boundary/host_services.h"

namespace zhost {

// The table every plug-in receives (one per process, never changes).
const host_service_table* host_services();
// A copy of it, for callers that want to replace a slot (a short-writing file service, ...).
host_service_table make_host_services();

// The 65 bytes of runtime state handed to every entry: a fixed pattern (byte i = 0xA0 ^ i) so
// that a plug-in's copy can be checked.
const unsigned char* host_runtime_block();

// Where host_message lines go. Without a sink each line is printed to stderr.
using message_sink = std::function<void(const std::string& line)>;
message_sink set_message_sink(message_sink sink);

// Collects the host_message lines shown while it lives (tests).
class message_capture {
 public:
  message_capture();
  ~message_capture();
  message_capture(const message_capture&) = delete;
  message_capture& operator=(const message_capture&) = delete;
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  message_sink previous_;
};

unsigned display_hook_calls();
// host_message lines shown since the start, wherever they went.
unsigned message_lines_shown();
// Files opened through host_file_open and not closed yet.
unsigned open_host_files();

}  // namespace zhost

#endif
