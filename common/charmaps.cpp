/*
 * Converts single-byte text to UTF-8 through a table of code pages. codepage_select stores its
 * choice in a shared pointer, and utf8_from_codepage then maps each byte to a code point and
 * encodes it. Without a prior selection the conversion returns and leaves the output untouched.
 */
#include "common/charmaps.h"

#include "common/text_path.h"

const codepage_entry* codepage_current = nullptr;

int codepage_name_compare(const char* a, const char* b) { return text_compare_nocase(a, b); }

const codepage_entry* codepage_find(const char* name) {
  for (const codepage_entry* page = codepage_table; page->name != nullptr; ++page)
    if (codepage_name_compare(page->name, name) == 0) return page;
  return &codepage_table[0];
}

void codepage_select(const char* name) { codepage_current = codepage_find(name); }

uint16_t codepage_code_point(const codepage_entry& page, uint8_t byte) {
  return byte < page.first ? byte : page.map[byte - page.first];
}

uint32_t utf8_encode_code_point(uint16_t c, uint8_t out[3]) {
  if (c < 0x80) {
    out[0] = static_cast<uint8_t>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<uint8_t>(0xC0 + (c >> 6));
    out[1] = static_cast<uint8_t>(0x80 + (c & 0x3F));
    return 2;
  }
  // U+20AC takes this path: the shifts yield 2, 2 and 0x2C, which become E2 82 AC.
  out[0] = static_cast<uint8_t>(0xE0 + (c >> 12));
  out[1] = static_cast<uint8_t>(0x80 + ((c >> 6) & 0x3F));
  out[2] = static_cast<uint8_t>(0x80 + (c & 0x3F));
  return 3;
}

void utf8_from_codepage(char* dst, const char* src, uint32_t size) {
  if (dst == nullptr || src == nullptr || codepage_current == nullptr || size == 0) return;
  // With size 10 the loop ends once 6 bytes are out; the last character starts at 5 bytes at most,
  // adds up to 3 and leaves room for the terminator.
  const uint64_t stop_at = size >= 4 ? size - 4 : 0;
  uint64_t written = 0;
  for (const char* in = src; *in != '\0'; ++in) {
    uint8_t bytes[3];
    uint32_t count = utf8_encode_code_point(codepage_code_point(*codepage_current, static_cast<uint8_t>(*in)), bytes);
    // From 4 bytes up the stop rule alone keeps the terminator inside; smaller buffers take
    // only characters that still leave it room.
    if (written + count + 1 > size) break;
    for (uint32_t i = 0; i < count; ++i) dst[written++] = static_cast<char>(bytes[i]);
    if (written >= stop_at) break;
  }
  dst[written] = '\0';
}
