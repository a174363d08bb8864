#include "services/file_services.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "services/path_translation.h"

namespace zhost {

namespace {

using file_identity = std::pair<dev_t, ino_t>;

std::set<file_identity>& input_files() {
  static std::set<file_identity> files;
  return files;
}

bool identity_of(const std::string& path, file_identity& identity) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  identity = {info.st_dev, info.st_ino};
  return true;
}

struct open_files {
  std::map<host_handle, int> descriptors;
  std::map<host_handle, std::size_t> created;  // handle -> index in `made`
  std::vector<files::created_file> made;
  std::string folder;
  bool replace_existing = true;
  host_handle next_handle = 1;
  ~open_files() {
    for (auto& [handle, fd] : descriptors) ::close(fd);
  }
};

open_files& files_table() {
  static open_files table;
  return table;
}

int descriptor_of(host_handle handle) {
  auto& table = files_table().descriptors;
  auto found = table.find(handle);
  return found == table.end() ? -1 : found->second;
}

// Keeps the first error of a created file; later ones follow from it.
void note_error(host_handle handle, int error) {
  auto& table = files_table();
  auto found = table.created.find(handle);
  if (found == table.created.end()) return;
  int& kept = table.made[found->second].error;
  if (kept == 0) kept = error;
}


}  // namespace

bool register_input_file(const std::string& host_path) {
  file_identity identity;
  if (!identity_of(host_path, identity)) return false;
  input_files().insert(identity);
  return true;
}

void forget_input_files() { input_files().clear(); }

bool resolves_to_input_file(const std::string& host_path) {
  file_identity identity;
  return identity_of(host_path, identity) && input_files().count(identity) != 0;
}

namespace files {

const std::vector<created_file>& created_files() { return files_table().made; }
void forget_created_files() { files_table().made.clear(); }
std::string host_path_of(const char* dos_name) {
  const std::string path = host_path_from_dos(dos_name);
  const std::string& folder = files_table().folder;
  if (folder.empty() || path.empty() || path.front() == '/') return path;
  return folder.back() == '/' ? folder + path : folder + "/" + path;
}

void set_current_folder(std::string folder) { files_table().folder = std::move(folder); }
void set_replace_existing(bool replace) { files_table().replace_existing = replace; }

host_handle open(const char* name, uint32_t mode) {
  if (name == nullptr || *name == '\0') return 0;
  const std::string path = host_path_of(name);
  auto& table = files_table();
  int fd;
  if (mode == OUTPUT_OPEN_MODE) {
    // Checked before anything is created: opening with O_TRUNC would already destroy the source.
    if (resolves_to_input_file(path)) return 0;
    const int replace = table.replace_existing ? O_TRUNC : O_EXCL;
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | replace | O_CLOEXEC, 0644);
    table.made.push_back({path, fd >= 0, fd < 0 ? errno : 0});
  } else {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return 0;
  const host_handle handle = table.next_handle++;
  table.descriptors[handle] = fd;
  if (mode == OUTPUT_OPEN_MODE) table.created[handle] = table.made.size() - 1;
  return handle;
}

int32_t read(host_handle handle, void* buffer, uint32_t count) {
  const int fd = descriptor_of(handle);
  if (fd < 0 || buffer == nullptr) return 0;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(fd, static_cast<char*>(buffer) + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return static_cast<int32_t>(done);
}

int32_t write(host_handle handle, const void* buffer, uint32_t count) {
  const int fd = descriptor_of(handle);
  if (fd < 0 || (buffer == nullptr && count != 0)) return 0;
  uint32_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd, static_cast<const char*>(buffer) + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      note_error(handle, put < 0 ? errno : EIO);
      break;
    }
    done += static_cast<uint32_t>(put);
  }
  return static_cast<int32_t>(done);
}

void close(host_handle handle) {
  auto& table = files_table().descriptors;
  auto found = table.find(handle);
  if (found == table.end()) return;
  if (::close(found->second) != 0) note_error(handle, errno);
  table.erase(found);
  files_table().created.erase(handle);
}

int32_t seek(host_handle handle, int32_t offset, int32_t origin) {
  const int fd = descriptor_of(handle);
  if (fd < 0) return -1;
  int whence;
  switch (origin) {
    case HOST_SEEK_SET: whence = SEEK_SET; break;
    case 1: whence = SEEK_CUR; break;
    case HOST_SEEK_END: whence = SEEK_END; break;
    default: return -1;
  }
  return ::lseek(fd, offset, whence) < 0 ? -1 : 0;
}

int32_t tell(host_handle handle) {
  const int fd = descriptor_of(handle);
  if (fd < 0) return -1;
  const off_t position = ::lseek(fd, 0, SEEK_CUR);
  return position < 0 ? -1 : static_cast<int32_t>(position);
}

unsigned open_count() { return static_cast<unsigned>(files_table().descriptors.size()); }

}  // namespace files
}  // namespace zhost
