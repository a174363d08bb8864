// The entry's tags as Vorbis comments: up to 16 "key=value" texts, the values converted from the
// user's 8-bit code page to UTF-8 unless the conversion is switched off.
#ifndef ZINTARO_ENC_LOSSLESS_TAG_LIST_H
#define ZINTARO_ENC_LOSSLESS_TAG_LIST_H

#include <cstdint>

#include "common/charmaps.h"

namespace zintaro::lossless {

inline constexpr uint32_t TAG_LIST_CAPACITY = 16;

struct tag_list {
  uint32_t utf8_enabled;
  const codepage_entry* codepage;  // set together with utf8_enabled
  uint32_t count;
  uint32_t total_bytes;
  char* texts[TAG_LIST_CAPACITY];
  uint32_t lengths[TAG_LIST_CAPACITY];  // without the terminator
};

struct encoder_params;

void tag_list_set_codepage(encoder_params* params, const char* name);
// The entry's length, or -1 when nothing was added.
int32_t tag_list_add(encoder_params* params, const char* key, const char* value);
// Converts at most src_count bytes of src through the list's page into dst; the bytes written,
// without the terminator.
int32_t tag_list_utf8(const tag_list* list, const char* src, int32_t src_count, char* dst, int32_t dst_size);
// Frees every text and nulls its pointer; count and byte total stay.
void tag_list_free_texts(tag_list& list);

}  // namespace zintaro::lossless

#endif
