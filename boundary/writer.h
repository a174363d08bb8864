/* Disk-writer interface: output module table, option table, and the player's aui, pei and
 * entry_holder records. */
#ifndef ZINTARO_BOUNDARY_WRITER_H
#define ZINTARO_BOUNDARY_WRITER_H

#include <stdint.h>

#include "host_services.h"
#include "module.h"

#ifdef __cplusplus
extern "C" {
#endif

/* option_row.flags */
#define OPTION_ARG_INT 0x001u
#define OPTION_ARG_FLOAT 0x004u
#define OPTION_ARG_STRING 0x040u
#define OPTION_TAKES_ARG 0x100u
#define OPTION_ARG_TO_EXTRA 0x200u
#define OPTION_OR_VALUE 0x800u

/* aui.writer_options */
#define WRITER_OPTION_TAGS 0x01u
#define WRITER_OPTION_FLAC_NAMING 0x02u
/* aui.input_flags */
#define INPUT_FLAG_COMPRESSED 0x20u
/* aui.writer_status */
#define WRITER_STATUS_PASSTHROUGH 0x40u

typedef struct option_row {
  const char* name; /* without the leading dash; null ends the table */
  uint32_t flags;
  void* variable;
  int32_t value;
  void* extra;
} option_row;

typedef struct pei {
  uint8_t reserved_00[8];
  uint32_t play_time_s;        /* +0x08 */
  uint32_t reserved_0c;
  const char* source_path;     /* +0x10 */
  const char* title_text;      /* +0x14 */
  const char* artist_text;     /* +0x18 */
  const char* album_text;      /* +0x1C */
  const char* year_text;       /* +0x20 */
  const char* comment_text;    /* +0x24 */
  const char* genre_text;      /* +0x28 */
  const char* track_text;      /* +0x2C */
} pei;

typedef struct entry_holder {
  uint8_t reserved_00[0x1C];
  pei* entry_pei;              /* +0x1C */
} entry_holder;

typedef struct aui {
  uint8_t reserved_00[8];
  uint8_t bytes_per_sample;    /* +0x08 */
  uint8_t reserved_09[11];
  uint32_t sample_rate;        /* +0x14 */
  uint8_t reserved_18[5];
  uint8_t channels;            /* +0x1D */
  uint8_t reserved_1e[7];
  uint8_t bits_per_sample;     /* +0x25 */
  uint8_t reserved_26[2];
  uint32_t sample_format;      /* +0x28 */
  uint8_t reserved_2c[16];
  uint8_t input_flags;         /* +0x3C */
  uint8_t writer_options;      /* +0x3D */
  uint8_t reserved_3e[2];
  uint8_t writer_status;       /* +0x40 */
  uint8_t reserved_41[59];
  void* module_data;           /* +0x7C */
  uint16_t clear_word_0;       /* +0x80 */
  uint16_t clear_word_1;       /* +0x82 */
  uint8_t clear_byte_0;        /* +0x84 */
  uint8_t clear_byte_1;        /* +0x85 */
  uint8_t clear_byte_2;        /* +0x86 */
  uint8_t reserved_87;
  entry_holder* holder;        /* +0x88 */
  pei* entry;                  /* +0x8C */
} aui;

typedef int32_t (*out_clear_fn)(aui*);
typedef void (*out_help_fn)(void);
typedef void (*out_close_fn)(aui*);
typedef int32_t (*out_reopen_fn)(aui*);
typedef void (*out_write_fn)(aui*, const void* data, uint32_t bytes);
typedef uint32_t (*out_buffer_bytes_fn)(aui*);

typedef struct output_module_table {
  const char* out_extension;            /* +0x00 */
  uint32_t out_flags;                   /* +0x04 */
  const void* reserved_08;              /* +0x08 */
  out_clear_fn out_clear;               /* +0x0C */
  out_clear_fn out_clear2;              /* +0x10 */
  out_help_fn out_help;                 /* +0x14 */
  const void* reserved_18;              /* +0x18 */
  const void* reserved_1c;              /* +0x1C */
  out_close_fn out_close;               /* +0x20 */
  out_reopen_fn out_reopen;             /* +0x24 */
  out_write_fn out_write;               /* +0x28 */
  out_buffer_bytes_fn out_buffer_bytes; /* +0x2C */
  const void* reserved_30[6];           /* +0x30..+0x44 */
} output_module_table;

#ifdef __cplusplus
}
#endif

#endif
