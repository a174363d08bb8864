/*
 * Runs the shared open path of the disk writers: the entry's source path becomes a stem plus
 * extension, the file is created and the stream headers go in. writer_create_output,
 * writer_create_beside and writer_create_file form a chain, and a handle of 0 travels back up it
 * as the failure mark. What was set up before a failure stays in place, so a close must follow a
 * failed open, as in writer_reopen.
 */
#include "writer_open.h"

#include "common/text_path.h"
#include "writer_name.h"
#include "writer_services.h"

namespace zintaro {

bool writer_has_entry(const aui* output, const writer_identity& identity) {
  if (output->entry != nullptr) return true;
  if (identity.missing_entry_line != nullptr) writer_message(identity.missing_entry_line);
  return false;
}

void writer_state_free(aui* output) {
  std::free(output->module_data);
  // free accepts null, so after this reset a repeated close does not free the state twice.
  output->module_data = nullptr;
}

void writer_request_format(aui* output, uint32_t sample_format, uint8_t bits_per_sample) {
  output->sample_format = sample_format;
  output->bits_per_sample = bits_per_sample;
}

host_handle writer_create_file(const char* name, const char* source_path, const writer_identity& identity) {
  const bool refused = name == nullptr || text_compare_nocase(name, source_path) == 0;
  const host_handle handle = refused ? 0 : writer_file_open(name);
  if (handle == 0 && identity.cannot_open_line != nullptr) writer_message(identity.cannot_open_line);
  return handle;
}

host_handle writer_create_beside(const char* source_path, const writer_identity& identity) {
  writer_name name;
  // Neither result is checked: once the stem overflows, append leaves the name unusable, text()
  // gives null and writer_create_file refuses it.
  name.assign_stem(source_path);
  name.append(identity.extension);
  return writer_create_file(name.text(), source_path, identity);
}

host_handle writer_create_output(const aui* output, const writer_identity& identity) {
  return writer_create_beside(output->entry != nullptr ? output->entry->source_path : nullptr, identity);
}

int32_t writer_open_output(const aui* output, const writer_identity& identity, host_handle* handle,
                           writer_headers_fn headers, void* context) {
  *handle = writer_create_output(output, identity);
  if (*handle == 0) return -1;
  if (headers == nullptr) return 0;
  // A failing hook leaves the file open and *handle set; closing it is left to the caller.
  const int32_t result = headers(context);
  if (result != 0 && identity.header_failure_line != nullptr) writer_message(identity.header_failure_line);
  return result;
}

int32_t writer_reopen(aui* output, out_close_fn close, writer_open_fn open, out_close_fn failure_close) {
  close(output);
  const int32_t result = open(output);
  if (result == 0) return 0;
  failure_close(output);
  return result;
}

int32_t writer_clear(aui* output) {
  output->clear_word_0 = 0;
  output->clear_word_1 = 0;
  output->clear_byte_0 = 0;
  output->clear_byte_1 = 0;
  output->clear_byte_2 = 0;
  return 1;
}

}  // namespace zintaro
