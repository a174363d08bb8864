/* Infile module interface: the infile table, the player's file callbacks and infile_info. */
#ifndef ZINTARO_BOUNDARY_INFILE_H
#define ZINTARO_BOUNDARY_INFILE_H

#include <stdint.h>

#include "decoder.h"

#ifdef __cplusplus
extern "C" {
#endif

#define FILECB_OPEN_MODE 0x200u
#define TITLE_TAG_CODE 0x2003200u

typedef void* filecb_handle;

typedef int32_t (*filecb_open_fn)(filecb_handle, const char* name, uint32_t mode, uint32_t zero);
typedef int32_t (*filecb_close_fn)(filecb_handle);
typedef int32_t (*filecb_read_fn)(filecb_handle, void* buffer, uint32_t count);
typedef int32_t (*filecb_seek_fn)(filecb_handle, int32_t position, int32_t origin);
typedef int32_t (*filecb_length_fn)(filecb_handle);

typedef struct filecb_table {
  filecb_open_fn filecb_open;     /* +0x00 */
  filecb_close_fn filecb_close;   /* +0x04 */
  filecb_read_fn filecb_read;     /* +0x08 */
  const void* reserved_0c;        /* +0x0C never called */
  filecb_seek_fn filecb_seek;     /* +0x10 */
  const void* reserved_14;        /* +0x14 never called */
  filecb_length_fn filecb_length; /* +0x18 */
} filecb_table;

typedef int32_t (*tag_callback_fn)(void* context, uint32_t tag_code, const char* text, int32_t* length);

typedef struct infile_info {
  tag_callback_fn tag_callback; /* +0x00 */
  uint32_t reserved_04;         /* +0x04 player's */
  uint32_t reserved_08;         /* +0x08 player's */
  void* module_data;            /* +0x0C */
  int32_t file_size;            /* +0x10 */
  int32_t play_time_ms;         /* +0x14 */
  int32_t total_frames;         /* +0x18 */
  const char* format_text;      /* +0x1C */
  uint32_t reserved_20;         /* +0x20 player's */
  stream_record* stream;        /* +0x24 */
  audio_record* audio;          /* +0x28 */
} infile_info;

typedef int32_t (*in_open_fn)(const filecb_table*, filecb_handle, const char* name, infile_info*, uint32_t);
typedef void (*in_close_fn)(const filecb_table*, filecb_handle, infile_info*);
typedef int32_t (*in_read_fn)(const filecb_table*, filecb_handle, infile_info*);
typedef int32_t (*in_seek_fn)(const filecb_table*, filecb_handle, infile_info*, int32_t frame);
typedef void (*in_seek_apply_fn)(const filecb_table*, filecb_handle, infile_info*);
typedef int32_t (*in_get_tags_fn)(const void* unused, void* context, infile_info*);

/* The extension list stands inline at the end and ends with a null pointer. */
#define INFILE_MAX_EXTENSIONS 32
typedef struct infile_module_table {
  uint32_t in_flags;                  /* +0x00 */
  const void* reserved_04;            /* +0x04 */
  const void* reserved_08;            /* +0x08 */
  in_open_fn in_open;                 /* +0x0C */
  in_close_fn in_close;               /* +0x10 */
  in_read_fn in_read;                 /* +0x14 */
  in_seek_fn in_seek;                 /* +0x18 */
  in_seek_apply_fn in_seek_apply;     /* +0x1C */
  in_get_tags_fn in_get_tags;         /* +0x20 */
  const void* reserved_24;            /* +0x24 */
  const void* reserved_28;            /* +0x28 */
  const char* in_extensions[INFILE_MAX_EXTENSIONS]; /* +0x2C */
} infile_module_table;

#ifdef __cplusplus
}
#endif

#endif
