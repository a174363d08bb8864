/* The player's service table. It is indexed by word: each slot is pointer-sized, so the
 * 64-bit build keeps every service at the same index. */
#ifndef ZINTARO_BOUNDARY_HOST_SERVICES_H
#define ZINTARO_BOUNDARY_HOST_SERVICES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OUTPUT_OPEN_MODE 0x202u
#define HOST_SEEK_SET 0
#define HOST_SEEK_END 2

typedef int32_t host_handle; /* 0: no file */

typedef host_handle (*host_file_open_fn)(const char* name, uint32_t mode);
typedef int32_t (*host_file_read_fn)(host_handle, void* buffer, uint32_t count);
typedef int32_t (*host_file_write_fn)(host_handle, const void* buffer, uint32_t count);
typedef void (*host_file_close_fn)(host_handle);
typedef int32_t (*host_file_seek_fn)(host_handle, int32_t offset, int32_t origin);
typedef int32_t (*host_file_tell_fn)(host_handle);
typedef void (*host_message_fn)(const char* line);
typedef void (*host_display_hook_fn)(void);

#define HOST_SERVICE_SLOTS 128

typedef struct host_service_table {
  const void* reserved_000[42];
  host_file_open_fn host_file_open;    /* word 42, +0xA8 */
  host_file_read_fn host_file_read;    /* word 43, +0xAC */
  host_file_write_fn host_file_write;  /* word 44, +0xB0 */
  host_file_close_fn host_file_close;  /* word 45, +0xB4 */
  host_file_seek_fn host_file_seek;    /* word 46, +0xB8 */
  host_file_tell_fn host_file_tell;    /* word 47, +0xBC */
  const void* host_file_at_position;   /* word 48, kept in a record, never called */
  const void* reserved_049[45];
  host_message_fn host_message;        /* word 94, +0x178 */
  const void* reserved_095[17];
  host_display_hook_fn host_display_hook; /* word 112, +0x1C0 */
  const void* reserved_113[HOST_SERVICE_SLOTS - 113];
} host_service_table;

#ifdef __cplusplus
}
#endif

#endif
