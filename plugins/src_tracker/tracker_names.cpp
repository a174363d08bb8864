/*
 * Turns a libmodplug module-type word into a short format text by linear search of a fixed table.
 */
#include <cstring>

#include "tracker_module.h"

// Searched in this order; "XM " and "IT " keep their trailing blank.
const tracker_type_name tracker_type_names[24] = {
    {"MOD", 0x1},     {"S3M", 0x2},     {"XM ", 0x4},      {"MED", 0x8},      {"MTM", 0x10},     {"IT ", 0x20},
    {"669", 0x40},    {"ULT", 0x80},    {"STM", 0x100},    {"FAR", 0x200},    {"WAV", 0x400},    {"AMF", 0x800},
    {"AMS", 0x1000},  {"DSM", 0x2000},  {"MDL", 0x4000},   {"OKT", 0x8000},   {"MID", 0x10000},  {"DMF", 0x20000},
    {"PTM", 0x40000}, {"DBM", 0x80000}, {"MT2", 0x100000}, {"AM0", 0x200000}, {"PSM", 0x400000}, {"J2B", 0x800000},
};

void tracker_format_text(uint32_t module_type, char* text) {
  // The fallback goes in first, terminator included, so a word matching no row, such as 0, keeps
  // it.
  std::memcpy(text, "MOD->???", 9);
  for (const tracker_type_name& row : tracker_type_names) {
    if (row.type == module_type) {
      std::memcpy(text + 5, row.name, 4);
      return;
    }
  }
}
