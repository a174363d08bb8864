// Steps that every disk writer's open routine shares, and the out_reopen, out_clear frame
// around them. Each writer calls the steps in its own order and adds its own in between.
#ifndef ZINTARO_COMMON_WRITER_OPEN_H
#define ZINTARO_COMMON_WRITER_OPEN_H

#include <cstdint>
#include <cstdlib>
#include <type_traits>

#include "boundary/writer.h"

namespace zintaro {

// What a writer says and appends; the lines are shown exactly as given, null lines not at all.
struct writer_identity {
  const char* extension;            // ".OGG"
  const char* missing_entry_line;   // "oggenc error: no aui->pei!"
  const char* cannot_open_line;     // "oggenc error: cannot open output file!"
  const char* header_failure_line;  // shown when the headers hook fails
};

// Entry check: true when the aui carries a pei; otherwise the writer's line is shown.
bool writer_has_entry(const aui* output, const writer_identity& identity);

// Private state, zeroed, stored in module_data at once so that the close after any later
// failure frees it. Null (and module_data null) when the allocation fails.
template <class State>
State* writer_state_create(aui* output) {
  static_assert(std::is_trivially_default_constructible_v<State> && std::is_trivially_destructible_v<State>,
                "writer state must be plain data: it is zero-filled and freed without destructors");
  void* state = std::calloc(1, sizeof(State));
  output->module_data = state;
  return static_cast<State*>(state);
}

template <class State>
State* writer_state(const aui* output) {
  return static_cast<State*>(output->module_data);
}

// Frees the state and marks the aui closed.
void writer_state_free(aui* output);

// The input form the writer wants from the player.
void writer_request_format(aui* output, uint32_t sample_format, uint8_t bits_per_sample);

// Same-file refusal and create: 0 without calling the player when the name (null: did not fit)
// equals the whole source path ignoring ASCII case, else the player's handle. When no file was
// made the cannot-open line is shown.
host_handle writer_create_file(const char* name, const char* source_path, const writer_identity& identity);

// writer_create_file with the source's stem plus the extension.
host_handle writer_create_beside(const char* source_path, const writer_identity& identity);

// The usual output: writer_create_beside for the source path of the aui's pei.
host_handle writer_create_output(const aui* output, const writer_identity& identity);

// Writes the format's stream headers into the file just created; 0 or a failure result.
using writer_headers_fn = int32_t (*)(void* context);

// writer_create_output, the handle stored into *handle at once, then the headers hook (may be
// null). Returns 0; -1 when no file was made; or the hook's non-zero result, after the
// header-failure line.
int32_t writer_open_output(const aui* output, const writer_identity& identity, host_handle* handle,
                           writer_headers_fn headers, void* context);

// out_reopen: close what is open, open, and on failure run the failure close (the full close
// in most writers; a cleanup that writes no end of stream in others). Returns 0 or the open's
// non-zero result.
using writer_open_fn = int32_t (*)(aui* output);
int32_t writer_reopen(aui* output, out_close_fn close, writer_open_fn open, out_close_fn failure_close);

// out_clear: zeroes the clear fields and returns 1.
int32_t writer_clear(aui* output);

}  // namespace zintaro

#endif
