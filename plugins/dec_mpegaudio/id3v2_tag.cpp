#include "mpeg_stream_state.h"

uint32_t syncsafe_value(const uint8_t* b) {
  // A term is left out when the byte after it has its top bit set.
  uint32_t value = b[3] & 0x7Fu;
  if (!(b[3] & 0x80)) value += (b[2] & 0x7Fu) << 7;
  if (!(b[2] & 0x80)) value += (b[1] & 0x7Fu) << 14;
  if (!(b[1] & 0x80)) value += (b[0] & 0x7Fu) << 21;
  return value;
}

uint32_t id3v2_tag_size(const uint8_t* bytes) {
  if (bytes[0] != 'I' || bytes[1] != 'D' || bytes[2] != '3') return 0;
  uint32_t size = syncsafe_value(bytes + 6) + 10;
  if (bytes[5] & 0x10) size += 10;  // footer
  return size;
}
