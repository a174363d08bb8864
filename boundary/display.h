/* Display module interface: the display table and the player's display_info record. */
#ifndef ZINTARO_BOUNDARY_DISPLAY_H
#define ZINTARO_BOUNDARY_DISPLAY_H

#include <stdint.h>

#include "module.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct display_info {
  uint8_t reserved_00[0x20];
  uint32_t display_control;    /* +0x20 */
  uint8_t reserved_24[0x1C];
  uint8_t* text_screen;        /* +0x40: 2-byte cells, character then attribute */
} display_info;

typedef void* (*display_init_fn)(display_info*);
typedef void (*display_handle_fn)(void* handle);
typedef int32_t (*display_start_fn)(void* handle);

typedef struct display_module_table {
  display_init_fn display_init;       /* +0x00 */
  display_handle_fn display_close;    /* +0x04 */
  display_start_fn display_start;     /* +0x08 */
  display_handle_fn display_stop;     /* +0x0C */
  display_handle_fn display_frame;    /* +0x10 */
  uint32_t display_rate;              /* +0x14 */
} display_module_table;

#ifdef __cplusplus
}
#endif

#endif
