// The tags of an MP3 file as UTF-8 texts: the text frames of a leading ID3v2 tag (versions 2.3
// and 2.4; Latin-1, UTF-16 or UTF-8), then, for what that tag lacks, an ID3v1 tag at the end.
#ifndef ZHOST_ID3_TAGS_H
#define ZHOST_ID3_TAGS_H

#include <cstdint>
#include <vector>

#include "formats/tag_fields.h"

namespace zhost {

writer_tags id3_tags_of(const std::vector<uint8_t>& file);

}  // namespace zhost

#endif
