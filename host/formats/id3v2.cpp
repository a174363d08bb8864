#include "formats/id3v2.h"

#include <cstring>

namespace zhost {

size_t id3v2_tag_bytes(const uint8_t* data, size_t size) {
  if (size < 10 || std::memcmp(data, "ID3", 3) != 0) return 0;
  // A real header: version and revision are never 0xFF, and the size is syncsafe.
  if (data[3] == 0xFF || data[4] == 0xFF) return 0;
  for (int i = 6; i < 10; ++i)
    if (data[i] & 0x80) return 0;
  const size_t body = (size_t{data[6]} << 21) | (size_t{data[7]} << 14) | (size_t{data[8]} << 7) | data[9];
  const bool footer = data[5] & 0x10;
  return 10 + body + (footer ? 10 : 0);
}

size_t leading_id3v2_bytes(const uint8_t* data, size_t size) {
  size_t position = 0;
  while (position < size) {
    const size_t tag = id3v2_tag_bytes(data + position, size - position);
    if (tag == 0) break;
    position = tag > size - position ? size : position + tag;
  }
  return position;
}

}  // namespace zhost
