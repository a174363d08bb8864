// libFuzzer target over the stand-in's Ogg parser: the pages of a file into the packets of its
// first logical stream, and the comment-tag reader over its second packet.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/ogg_comment_tags.h"
#include "formats/ogg_packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> file(data, data + size);
  const zhost::ogg_packets parsed = zhost::read_ogg_packets(file);
  size_t bytes = 0;
  for (const auto& packet : parsed.packets) bytes += packet.bytes.size();
  if (bytes > size) __builtin_trap();  // a packet holds only what the pages held
  zhost::writer_tags tags = zhost::ogg_comment_tags(file);
  for (const zhost::tag_field& field : zhost::tag_fields(tags))
    if (*field.text && (*field.text)->size() > size) __builtin_trap();
  return 0;
}
