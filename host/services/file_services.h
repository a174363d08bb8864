// The file slots of the service table, over POSIX files. Names arrive in DOS form.
#ifndef ZHOST_FILE_SERVICES_H
#define ZHOST_FILE_SERVICES_H

#include <string>
#include <vector>

#include "boundary/host_services.h"

namespace zhost {

// Files being read. The create service refuses any name that resolves to one of them (same
// device and inode), so a writer can never truncate its own source.
bool register_input_file(const std::string& host_path);
void forget_input_files();
bool resolves_to_input_file(const std::string& host_path);

}  // namespace zhost

namespace zhost::files {

// What became of one file that open() was asked to create: the host path it resolved to and
// the first error that creating, writing or closing it met (an errno value; 0 for none). The
// writers ignore short writes by design, so this is where a full disk shows.
struct created_file {
  std::string path;
  bool created = false;
  int error = 0;
};
// The files asked for since the last forget_created_files(), in order.
const std::vector<created_file>& created_files();
void forget_created_files();

// The player's current folder: relative names from the plug-ins are taken from it ("" is the
// process's own).
void set_current_folder(std::string folder);
// Where a name from a plug-in (DOS form) leads on this machine.
std::string host_path_of(const char* dos_name);
// When false, a create never replaces an existing file: it fails with EEXIST instead.
void set_replace_existing(bool replace);

host_handle open(const char* name, uint32_t mode);
int32_t read(host_handle handle, void* buffer, uint32_t count);
int32_t write(host_handle handle, const void* buffer, uint32_t count);
void close(host_handle handle);
int32_t seek(host_handle handle, int32_t offset, int32_t origin);
int32_t tell(host_handle handle);
unsigned open_count();

}  // namespace zhost::files

#endif
