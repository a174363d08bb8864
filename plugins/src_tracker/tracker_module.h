// The infile module "SrcTracker": tracker modules loaded from a whole-file image by libmodplug,
// which renders their PCM straight into the player's audio record.
#pragma once

#include <libmodplug/modplug.h>

#include <cstdint>

#include "boundary/infile.h"

// Bounds of the whole-file image, inclusive.
constexpr int32_t tracker_smallest_file = 4;
constexpr int32_t tracker_largest_file = 16000000;

// The private state of one open file, zeroed at allocation and hung from module_data.
struct TrackerStream {
  ModPlugFile* module;       // null until loaded
  uint8_t* image;            // the whole file, kept while the module plays
  int32_t pending_seek_ms;   // -1: no seek pending
  uint32_t bytes_per_sample;
  ModPlug_Settings settings;
  char* format_text;         // the text this module allocated; the only one its close frees
};

struct tracker_type_name {
  char name[4];   // three characters and the terminator
  uint32_t type;  // libmodplug's module-type word
};
extern const tracker_type_name tracker_type_names[24];

// "MOD->" and the three characters of the row matching the whole type word, or "MOD->???".
// `text` holds at least 9 bytes.
void tracker_format_text(uint32_t module_type, char* text);

int32_t tracker_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info, uint32_t);
void tracker_close(const filecb_table* files, filecb_handle handle, infile_info* info);
int32_t tracker_read(const filecb_table* files, filecb_handle handle, infile_info* info);
int32_t tracker_seek(const filecb_table* files, filecb_handle handle, infile_info* info, int32_t frame);
void tracker_seek_apply(const filecb_table* files, filecb_handle handle, infile_info* info);
int32_t tracker_get_tags(const void* unused, void* context, infile_info* info);

extern const infile_module_table tracker_table;
extern const module_entry tracker_module_entry;
