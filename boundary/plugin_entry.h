/* The single export of a deliverable. Each deliverable states once what its entry keeps:
 *
 *   ZINTARO_PLUGIN_ENTRY(my_descriptor, ZINTARO_KEEP_SERVICES, ZINTARO_COPY_RUNTIME)
 *
 * The entry keeps the player's service pointer where the deliverable asks for it, copies the
 * 65-byte runtime block (which may be null) and returns the same descriptor on every call. */
#ifndef ZINTARO_BOUNDARY_PLUGIN_ENTRY_H
#define ZINTARO_BOUNDARY_PLUGIN_ENTRY_H

#include <string.h>

#include "host_services.h"
#include "layout_checks.h"
#include "module.h"

#define ZINTARO_KEEP_SERVICES true
#define ZINTARO_IGNORE_SERVICES false
#define ZINTARO_COPY_RUNTIME true
#define ZINTARO_NO_RUNTIME_COPY false

namespace zintaro::plugin {

/* Each shared object has its own copies (hidden visibility). */
inline const host_service_table* services = nullptr;
inline unsigned char runtime_copy[HOST_RUNTIME_BLOCK_BYTES];

inline const module_descriptor* enter(const module_descriptor* descriptor, const host_service_table* table,
                                      const void* runtime_block, bool keep_services, bool copy_runtime) {
  if (keep_services) services = table;
  if (copy_runtime && runtime_block != nullptr) memcpy(runtime_copy, runtime_block, sizeof runtime_copy);
  return descriptor;
}

}  // namespace zintaro::plugin

#define ZINTARO_PLUGIN_ENTRY(DESCRIPTOR, KEEP_SERVICES, COPY_RUNTIME)                                    \
  extern "C" __attribute__((visibility("default"))) const module_descriptor* zintaro_dll_entrypoint(      \
      const host_service_table* services, const void* runtime_block) {                                   \
    return zintaro::plugin::enter(&(DESCRIPTOR), services, runtime_block, KEEP_SERVICES, COPY_RUNTIME); \
  }

#endif
