// libFuzzer target over the stand-in's ID3 readers: the leading ID3v2 tags that the decode road
// steps over, and the texts of an ID3v2 tag and an ID3v1 tag that reach a writer.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/id3_tags.h"
#include "formats/id3v2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (zhost::leading_id3v2_bytes(data, size) > size) __builtin_trap();
  const std::vector<uint8_t> file(data, data + size);
  zhost::writer_tags tags = zhost::id3_tags_of(file);
  for (const zhost::tag_field& field : zhost::tag_fields(tags))
    if (*field.text && field.text->value().empty()) __builtin_trap();  // an empty text is no tag
  return 0;
}
