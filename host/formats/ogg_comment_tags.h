// The tags of an Opus or Speex file in Ogg: the comments of its second packet ("OpusTags", or
// Speex's comment packet), which are UTF-8 "KEY=value" entries in the Vorbis-comment layout.
// Keys match in any case; speexenc's "author" and the "description" some tools write stand in
// for a missing ARTIST and COMMENT.
#ifndef ZHOST_OGG_COMMENT_TAGS_H
#define ZHOST_OGG_COMMENT_TAGS_H

#include <cstdint>
#include <vector>

#include "formats/tag_fields.h"

namespace zhost {

writer_tags ogg_comment_tags(const std::vector<uint8_t>& file);

}  // namespace zhost

#endif
