/*
 * Serves an infile module's open, close, read, seek and length calls with POSIX calls on one host
 * file. The handle points to an infile_file, whose descriptor is the only link between the calls:
 * open sets it, close puts it back to -1, and the kernel's file offset carries a seek over to the
 * next read.
 */
#include "decode_road/infile_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "services/path_translation.h"

namespace zhost {

namespace {

infile_file& file_of(filecb_handle handle) { return *static_cast<infile_file*>(handle); }

// Mode and fourth argument are the player's own; every infile module opens for reading.
int32_t open_file(filecb_handle handle, const char* name, uint32_t, uint32_t) {
  infile_file& file = file_of(handle);
  // One handle holds one file at a time: a second open without a close is refused with 0, and the
  // first descriptor stays in use.
  if (file.is_open() || name == nullptr || *name == '\0') return 0;
  const int fd = ::open(host_path_from_dos(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  file.descriptor = fd;
  ++file.opens;
  return 1;
}

int32_t close_file(filecb_handle handle) {
  infile_file& file = file_of(handle);
  if (!file.is_open()) return 0;
  ::close(file.descriptor);
  file.descriptor = -1;
  ++file.closes;
  return 0;
}

int32_t read_file(filecb_handle handle, void* buffer, uint32_t count) {
  infile_file& file = file_of(handle);
  ++file.reads;
  if (!file.is_open() || buffer == nullptr) return 0;
  // Without the cap, a count of 0x80000000 read in full would come back as a negative number.
  if (count > INT32_MAX) count = INT32_MAX;  // the result is a signed byte count
  uint32_t done = 0;
  while (done < count) {
    const ssize_t got = ::read(file.descriptor, static_cast<char*>(buffer) + done, count - done);
    // A signal that interrupts the read before any byte arrives is neither an end nor an error, so
    // the same read is tried again.
    if (got < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here, so the module gets the bytes read so far: 100
    // left of 4096 asked gives 100, and the next call gives 0.
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return static_cast<int32_t>(done);
}

int32_t seek_file(filecb_handle handle, int32_t position, int32_t origin) {
  infile_file& file = file_of(handle);
  // Only offsets from the start of the file are served, and success is 0, not the new position.
  if (!file.is_open() || origin != 0 || position < 0) return -1;
  return ::lseek(file.descriptor, position, SEEK_SET) < 0 ? -1 : 0;
}

// A file beyond the signed 32-bit range reports the largest length the word holds.
int32_t file_length(filecb_handle handle) {
  infile_file& file = file_of(handle);
  struct stat status {};
  if (!file.is_open() || ::fstat(file.descriptor, &status) != 0) return -1;
  return status.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(status.st_size);
}

[[noreturn]] void unused_slot() {
  std::fputs("zhost: an infile module called a file callback slot that the player never offers\n", stderr);
  std::abort();
}

// The player's table goes on past the length slot; those words trap too.
struct callback_block {
  filecb_table table;
  const void* beyond[8];
};

const callback_block& block() {
  // Built on the first call and shared afterwards, so the pointer handed out stays valid while
  // modules run.
  static const callback_block made = [] {
    const void* trap = reinterpret_cast<const void*>(&unused_slot);
    callback_block b{};
    b.table.filecb_open = open_file;
    b.table.filecb_close = close_file;
    b.table.filecb_read = read_file;
    b.table.reserved_0c = trap;
    b.table.filecb_seek = seek_file;
    b.table.reserved_14 = trap;
    b.table.filecb_length = file_length;
    for (const void*& slot : b.beyond) slot = trap;
    return b;
  }();
  return made;
}

}  // namespace

infile_file::~infile_file() {
  if (is_open()) ::close(descriptor);
}

const filecb_table* infile_callbacks() { return &block().table; }

}  // namespace zhost
