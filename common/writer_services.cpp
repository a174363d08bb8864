/*
 * Forwards each file or message request to the player's service table and gives a fixed answer
 * when the table or the entry needed is null. The table pointer is read from plugin::services on
 * every call, so no copy of it is kept here.
 */
#include "writer_services.h"

#include "boundary/plugin_entry.h"

namespace zintaro {

namespace {
const host_service_table* table() { return plugin::services; }
}  // namespace

void writer_message(const char* line) {
  if (table() != nullptr && table()->host_message != nullptr) table()->host_message(line);
}

host_handle writer_file_open(const char* name) {
  if (table() == nullptr || table()->host_file_open == nullptr) return 0;
  return table()->host_file_open(name, OUTPUT_OPEN_MODE);
}

int32_t writer_file_write(host_handle handle, const void* data, uint32_t bytes) {
  if (table() == nullptr || table()->host_file_write == nullptr) return 0;
  return table()->host_file_write(handle, data, bytes);
}

int32_t writer_file_read(host_handle handle, void* data, uint32_t bytes) {
  if (table() == nullptr || table()->host_file_read == nullptr) return 0;
  return table()->host_file_read(handle, data, bytes);
}

// Failure is -1 here and in writer_file_tell, because 0 is a valid file position.
int32_t writer_file_seek(host_handle handle, int32_t offset, int32_t origin) {
  if (table() == nullptr || table()->host_file_seek == nullptr) return -1;
  return table()->host_file_seek(handle, offset, origin);
}

int32_t writer_file_tell(host_handle handle) {
  if (table() == nullptr || table()->host_file_tell == nullptr) return -1;
  return table()->host_file_tell(handle);
}

void writer_file_close(host_handle handle) {
  if (table() != nullptr && table()->host_file_close != nullptr) table()->host_file_close(handle);
}

// A short count gives false and is not retried. A missing write service returns 0, which fails
// every request except one for 0 bytes.
bool writer_write_all(host_handle handle, const void* data, uint32_t bytes) {
  return writer_file_write(handle, data, bytes) == static_cast<int32_t>(bytes);
}

}  // namespace zintaro
