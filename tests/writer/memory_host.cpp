/*
 * Implements the host service table over one global host and one list of handles, so writer code
 * does its file work on byte vectors. Each handle pairs a file name with its own position, and the
 * bytes are looked up by name on every call. Tests set the failure fields on the host, and the
 * services count calls against them. A reset empties host and handles together.
 */
#include "memory_host.h"

#include <cstring>

namespace zintaro::test {

namespace {

memory_host host_instance;

struct open_file {
  std::string name;
  std::size_t position = 0;
};
std::vector<open_file> handles;  // handle h is handles[h - 1]

// Handles start at 1, so 0, which a refused open returns, never finds data.
std::vector<uint8_t>* data_of(host_handle handle) {
  if (handle <= 0 || static_cast<std::size_t>(handle) > handles.size()) return nullptr;
  auto found = host_instance.files.find(handles[handle - 1].name);
  return found == host_instance.files.end() ? nullptr : &found->second;
}

// The name is recorded before the refusal check, so refused attempts show up too. Opening an
// existing name empties it.
host_handle file_open(const char* name, uint32_t) {
  host_instance.opened_names.push_back(name);
  if (host_instance.refuse_open) return 0;
  host_instance.files[name].clear();
  handles.push_back({name, 0});
  return static_cast<host_handle>(handles.size());
}

int32_t file_write(host_handle handle, const void* buffer, uint32_t count) {
  std::vector<uint8_t>* data = data_of(handle);
  if (data == nullptr) return 0;
  // The call number advances even for a zero count. With a count of 10, keeps -1 stores 9 bytes, 4
  // stores 4, and 20 stores all 10.
  if (host_instance.write_calls++ == host_instance.short_write_call && count > 0) {
    const int keeps = host_instance.short_write_keeps;
    count = keeps < 0 ? count - 1 : (static_cast<uint32_t>(keeps) < count ? static_cast<uint32_t>(keeps) : count);
  }
  std::size_t& position = handles[handle - 1].position;
  if (data->size() < position + count) data->resize(position + count);
  if (count > 0) std::memcpy(data->data() + position, buffer, count);
  position += count;
  return static_cast<int32_t>(count);
}

int32_t file_read(host_handle handle, void* buffer, uint32_t count) {
  ++host_instance.read_calls;
  std::vector<uint8_t>* data = data_of(handle);
  if (data == nullptr || host_instance.fail_reads) return 0;
  std::size_t& position = handles[handle - 1].position;
  const std::size_t available = position < data->size() ? data->size() - position : 0;
  const std::size_t taken = count < available ? count : available;
  if (taken > 0) std::memcpy(buffer, data->data() + position, taken);
  position += taken;
  return static_cast<int32_t>(taken);
}

// Seeking past the end is accepted: a later write fills the gap with zeros, and a read there
// returns 0.
int32_t file_seek(host_handle handle, int32_t offset, int32_t origin) {
  std::vector<uint8_t>* data = data_of(handle);
  if (data == nullptr || host_instance.seek_calls++ == host_instance.failing_seek_call) return -1;
  const int64_t base = origin == HOST_SEEK_END ? static_cast<int64_t>(data->size()) : 0;
  if (base + offset < 0) return -1;
  handles[handle - 1].position = static_cast<std::size_t>(base + offset);
  return 0;
}

int32_t file_tell(host_handle handle) {
  return data_of(handle) == nullptr ? -1 : static_cast<int32_t>(handles[handle - 1].position);
}

// Only counts; the handle keeps its slot, so numbers are not reused before a reset.
void file_close(host_handle) { ++host_instance.closes; }

void message(const char* line) { host_instance.messages.push_back(line); }

host_service_table make_table() {
  host_service_table table{};
  table.host_file_open = file_open;
  table.host_file_read = file_read;
  table.host_file_write = file_write;
  table.host_file_close = file_close;
  table.host_file_seek = file_seek;
  table.host_file_tell = file_tell;
  table.host_message = message;
  return table;
}

const host_service_table table_instance = make_table();

}  // namespace

memory_host& memory_host::reset() {
  // Assigned in place, so pointers to the host stay valid.
  host_instance = memory_host{};
  handles.clear();
  return host_instance;
}

memory_host& memory_host::current() { return host_instance; }

const host_service_table* memory_services() { return &table_instance; }

}  // namespace zintaro::test
