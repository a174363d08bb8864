/* Plug-in boundary: entry, module descriptor, module entries, result codes, sample formats.
 * Every record here is shared with the player. In the 32-bit build each field sits at the
 * offset the player expects (checked in layout_checks.h); the 64-bit build keeps the same
 * field order with native pointer width. */
#ifndef ZINTARO_BOUNDARY_MODULE_H
#define ZINTARO_BOUNDARY_MODULE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZINTARO_INTERFACE_VERSION 0x150u

#define MODULE_TYPE_OPTIONS 0x100u
#define MODULE_TYPE_DISPLAY 0x340u
#define MODULE_TYPE_INFILE 0x540u
#define MODULE_TYPE_DECODER 0x600u
#define MODULE_TYPE_OUTPUT 0x800u
#define MODULE_TYPE_MIXER 0x810u

#define MODULE_VERSION_OPTIONS 0x153u
#define MODULE_VERSION_DISPLAY 0x153u
#define MODULE_VERSION_INFILE 0x159u
#define MODULE_VERSION_DECODER 0x154u
#define MODULE_VERSION_OUTPUT 0x160u
#define MODULE_VERSION_MIXER 0x154u

#define MODULE_OK 0
#define MODULE_ERR_NO_DATA (-1)
#define MODULE_ERR_STREAM (-2)
#define MODULE_ERR_NO_OUTPUT (-5)
#define MODULE_ERR_REJECTED (-10)
#define MODULE_ERR_NO_MEMORY (-11)
#define MODULE_ERR_OPEN (-12)

/* Speaker codes of a channel map, one byte per interleaved channel. */
enum channel_position {
  CHANNEL_FRONT_LEFT = 0,
  CHANNEL_FRONT_RIGHT = 1,
  CHANNEL_FRONT_CENTRE = 2,
  CHANNEL_REAR_LEFT = 3,
  CHANNEL_REAR_RIGHT = 4,
  CHANNEL_LFE = 5,
  CHANNEL_REAR_CENTRE = 6,
  CHANNEL_SIDE_LEFT = 7,
  CHANNEL_SIDE_RIGHT = 8,
  CHANNEL_NONE = 0x7E
};

/* Sample formats as the writers request them in the aui (integer or 32-bit float). */
#define SAMPLE_FORMAT_INTEGER 1u
#define SAMPLE_FORMAT_FLOAT 3u

#define HOST_RUNTIME_BLOCK_BYTES 65

typedef struct module_entry {
  uint32_t module_type;
  uint32_t reserved;
  const char* module_name; /* null for an option table */
  uint32_t type_version;
  const void* module_table;
} module_entry;

/* The module list stands inline in the descriptor and ends with a null pointer. */
#define MODULE_DESCRIPTOR_MAX_ENTRIES 8
typedef struct module_descriptor {
  uint32_t interface_version;
  const module_entry* module_list[MODULE_DESCRIPTOR_MAX_ENTRIES];
} module_descriptor;

struct host_service_table;

typedef const module_descriptor* (*zintaro_entry_fn)(const struct host_service_table* services,
                                                     const void* runtime_block);

#ifdef __cplusplus
}
#endif

#endif
