// Single-byte code pages and the conversion of tag texts from the selected page to UTF-8.
#ifndef ZINTARO_COMMON_CHARMAPS_H
#define ZINTARO_COMMON_CHARMAPS_H

#include <cstdint>

// A byte b below `first` is the code point b; a byte at or above it is map[b - first].
struct codepage_entry {
  const char* name;     // upper case: "ISO-8859-2", "CP437"
  const uint16_t* map;  // 256 - first code points, or null when first is 0x100
  uint32_t first;
};

inline constexpr int CODEPAGE_COUNT = 43;

// The pages in their fixed order, then an entry of zeros. The first, ISO-8859-2, is the default.
extern const codepage_entry codepage_table[CODEPAGE_COUNT + 1];

// The page that utf8_from_codepage converts from; null until codepage_select runs.
extern const codepage_entry* codepage_current;

int codepage_name_compare(const char* a, const char* b);  // as text_compare_nocase
const codepage_entry* codepage_find(const char* name);    // never null
void codepage_select(const char* name);
uint16_t codepage_code_point(const codepage_entry& page, uint8_t byte);
// UTF-8 bytes of one code point below 0x10000; returns how many were written.
uint32_t utf8_encode_code_point(uint16_t c, uint8_t out[3]);

// Converts src through codepage_current into dst (size bytes) and terminates it. Stops after
// the character that brings the output to size - 4 bytes or more, so no character is split.
void utf8_from_codepage(char* dst, const char* src, uint32_t size);

#endif
