// The player's services as every disk writer calls them: through the table that the entry
// kept. Without a table, messages are dropped and no file opens.
#ifndef ZINTARO_COMMON_WRITER_SERVICES_H
#define ZINTARO_COMMON_WRITER_SERVICES_H

#include <cstdint>

#include "boundary/host_services.h"

namespace zintaro {

void writer_message(const char* line);
host_handle writer_file_open(const char* name);  // always OUTPUT_OPEN_MODE
int32_t writer_file_write(host_handle handle, const void* data, uint32_t bytes);
int32_t writer_file_read(host_handle handle, void* data, uint32_t bytes);
int32_t writer_file_seek(host_handle handle, int32_t offset, int32_t origin);
int32_t writer_file_tell(host_handle handle);
void writer_file_close(host_handle handle);

// True when the write took exactly the count asked for.
bool writer_write_all(host_handle handle, const void* data, uint32_t bytes);

}  // namespace zintaro

#endif
