/* Mixer function interface: the mixer table and the player's mixer_info record. */
#ifndef ZINTARO_BOUNDARY_MIXER_H
#define ZINTARO_BOUNDARY_MIXER_H

#include <stdint.h>

#include "module.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Defines how the player and a sound-processing module work together. The player reaches the
   module's functions through mixer_module_table, and each function takes a mixer_info record
   holding the sample buffer, its format and the tone values. The three modes here go with the
   value passed to mixer_set_value. */
#define MIXER_SET_STEP 0
#define MIXER_SET_ABSOLUTE 1
#define MIXER_SET_CENTRE 2

typedef struct mixer_info {
  void* pcm_buffer;            /* +0x00 */
  uint8_t reserved_04[4];
  uint32_t pcm_count;          /* +0x08 */
  /* Five bytes, not four, because bytes_per_sample stands at the odd offset 0x11. */
  uint8_t reserved_0c[5];
  uint8_t bytes_per_sample;    /* +0x11 */
  uint8_t reserved_12[6];
  uint32_t sample_rate;        /* +0x18 */
  uint8_t reserved_1c[9];
  uint8_t channels;            /* +0x25 */
  uint8_t reserved_26[22];
  uint8_t mixer_status;        /* +0x3C */
  /* 0x3D + 119 = 0xB4; a named field added here must be taken out of this count. */
  uint8_t reserved_3d[119];
  int32_t bass;                /* +0xB4 */
  int32_t treble;              /* +0xB8 */
} mixer_info;

typedef int32_t (*mixer_init_fn)(mixer_info*, uint32_t init_type);
/* Integer and float processing share this type, so the table slot called tells the sample kind; 4
   bytes per sample alone would fit both. */
typedef void (*mixer_process_fn)(mixer_info*);
typedef int32_t (*mixer_is_active_fn)(mixer_info*);
typedef void (*mixer_set_value_fn)(mixer_info*, int32_t mode, int32_t value);

typedef struct mixer_module_table {
  const char* mixer_id;                     /* +0x00 */
  const char* mixer_short_id;               /* +0x04 */
  const void* reserved_08;                  /* +0x08 */
  int32_t mixer_flags;                      /* +0x0C */
  int32_t min_value;                        /* +0x10 */
  int32_t max_value;                        /* +0x14 */
  int32_t centre_value;                     /* +0x18 */
  int32_t step_value;                       /* +0x1C */
  mixer_init_fn mixer_init;                 /* +0x20 */
  mixer_process_fn mixer_process_int;       /* +0x24 */
  mixer_process_fn mixer_process_float;     /* +0x28 */
  mixer_is_active_fn mixer_is_active;       /* +0x2C */
  mixer_set_value_fn mixer_set_value;       /* +0x30 */
} mixer_module_table;

#ifdef __cplusplus
}
#endif

#endif
