/*
 * Fills the table of function pointers that plug-ins call and holds the state behind it. The file
 * slots lead straight to zhost::files, while messages and display calls land in two local
 * functions that bump process-wide counters, read through the accessors at the end. Messages go to
 * one shared sink, which message_capture borrows for its lifetime.
 */
#include "services/service_table.h"

#include <cstdio>
#include <utility>

#include "boundary/module.h"
#include "services/file_services.h"

namespace zhost {

namespace {

message_sink& current_sink() {
  static message_sink sink;
  return sink;
}

unsigned display_hook_count = 0;
unsigned message_count = 0;

// A null line counts too and is shown as an empty one.
void show_message(const char* line) {
  ++message_count;
  const std::string text = line == nullptr ? std::string() : std::string(line);
  if (current_sink()) {
    current_sink()(text);
  } else {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
  }
}

void count_display_hook() { ++display_hook_count; }

}  // namespace

host_service_table make_host_services() {
  host_service_table table{};
  table.host_file_open = files::open;
  table.host_file_read = files::read;
  table.host_file_write = files::write;
  table.host_file_close = files::close;
  table.host_file_seek = files::seek;
  table.host_file_tell = files::tell;
  table.host_message = show_message;
  table.host_display_hook = count_display_hook;
  return table;
}

const host_service_table* host_services() {
  static const host_service_table table = make_host_services();
  return &table;
}

const unsigned char* host_runtime_block() {
  static const auto block = [] {
    // The struct wraps the array because a lambda cannot return a bare array.
    struct bytes { unsigned char b[HOST_RUNTIME_BLOCK_BYTES]; } made{};
    for (unsigned i = 0; i < HOST_RUNTIME_BLOCK_BYTES; ++i) made.b[i] = static_cast<unsigned char>(0xA0 ^ i);
    return made;
  }();
  return block.b;
}

message_sink set_message_sink(message_sink sink) { return std::exchange(current_sink(), std::move(sink)); }

// The sink holds `this`; lines_ is declared before previous_, so it exists before the first line
// can arrive.
message_capture::message_capture()
    : previous_(set_message_sink([this](const std::string& line) { lines_.push_back(line); })) {}

// Puts back the sink found at construction, so nested captures must end in reverse order.
message_capture::~message_capture() { set_message_sink(std::move(previous_)); }

unsigned display_hook_calls() { return display_hook_count; }
unsigned message_lines_shown() { return message_count; }
unsigned open_host_files() { return files::open_count(); }

}  // namespace zhost
