// The file slots of the service table, over POSIX files. Names arrive in DOS form.
#ifndef ZHOST_FILE_SERVICES_H
#define ZHOST_FILE_SERVICES_H

#include "boundary/host_services.h"

namespace zhost::files {

host_handle open(const char* name, uint32_t mode);
int32_t read(host_handle handle, void* buffer, uint32_t count);
int32_t write(host_handle handle, const void* buffer, uint32_t count);
void close(host_handle handle);
int32_t seek(host_handle handle, int32_t offset, int32_t origin);
int32_t tell(host_handle handle);
unsigned open_count();

}  // namespace zhost::files

#endif
