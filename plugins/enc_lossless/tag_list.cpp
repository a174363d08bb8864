/*
 * Builds and owns the "key=value" texts of the tags. tag_list_add allocates each text and converts
 * the value as it is added, so the code page must be set before the first add whenever
 * utf8_enabled is on. The texts belong to the list until tag_list_free_texts releases them.
 */
#include "tag_list.h"

#include <cstdlib>
#include <cstring>

#include "encode.h"

namespace zintaro::lossless {

void tag_list_set_codepage(encoder_params* params, const char* name) {
  tag_list& list = params->tags;
  list.utf8_enabled = 1;
  list.codepage = codepage_find(name);
}

int32_t tag_list_utf8(const tag_list* list, const char* src, int32_t src_count, char* dst, int32_t dst_size) {
  if (src == nullptr || src[0] == '\0' || src_count <= 0 || dst == nullptr || dst_size <= 0) return 0;
  int32_t written = 0;
  for (int32_t i = 0; i < src_count && src[i] != '\0'; ++i) {
    uint8_t bytes[3];
    // The cast to uint8_t keeps bytes above 127 from turning into negative code points.
    const int32_t length = static_cast<int32_t>(
        utf8_encode_code_point(codepage_code_point(*list->codepage, static_cast<uint8_t>(src[i])), bytes));
    // A character that does not fit whole is left out, never split.
    if (written + length >= dst_size) break;  // the terminator always fits
    std::memcpy(dst + written, bytes, static_cast<size_t>(length));
    written += length;
  }
  dst[written] = '\0';
  return written;
}

int32_t tag_list_add(encoder_params* params, const char* key, const char* value) {
  tag_list& list = params->tags;
  if (list.count >= TAG_LIST_CAPACITY) return -1;
  const size_t key_length = std::strlen(key);
  size_t value_length = std::strlen(value);
  if (key_length == 0 || value_length == 0) return -1;
  // In a Latin code page, "TITLE" with the four-byte value "Café" reserves 13 bytes for the value;
  // the conversion writes 5, and the recorded length is 5 + 1 + 5 = 11.
  const size_t room = 3 * value_length + 1;
  auto* text = static_cast<char*>(std::malloc(key_length + 1 + room));
  if (text == nullptr) return -1;
  std::memcpy(text, key, key_length);
  text[key_length] = '=';
  std::memcpy(text + key_length + 1, value, value_length + 1);
  if (list.utf8_enabled != 0) {
    // Three bytes per source byte: the conversion is never cut.
    value_length = static_cast<size_t>(tag_list_utf8(&list, value, static_cast<int32_t>(value_length),
                                                     text + key_length + 1, static_cast<int32_t>(room)));
  }
  const uint32_t length = static_cast<uint32_t>(key_length + 1 + value_length);
  list.texts[list.count] = text;
  list.lengths[list.count] = length;
  list.total_bytes += length;
  list.count += 1;
  return static_cast<int32_t>(length);
}

void tag_list_free_texts(tag_list& list) {
  // Walks all the slots, not just count of them, so unused ones must hold null, which free
  // ignores.
  for (char*& text : list.texts) {
    std::free(text);
    text = nullptr;
  }
}

}  // namespace zintaro::lossless
