// The playlist entry's tags as Vorbis comments, converted to UTF-8 unless switched off.
#ifndef ZINTARO_ENC_VORBIS_TAGS_H
#define ZINTARO_ENC_VORBIS_TAGS_H

#include <vorbis/codec.h>

#include "boundary/writer.h"

namespace zintaro::vorbis {

inline constexpr const char* VORBIS_WRITER_VERSION = "1.54.3";

void vorbis_writer_tags(const aui* output, vorbis_comment* comment);
void vorbis_writer_add_tag(vorbis_comment* comment, const char* key, const char* text);

}  // namespace zintaro::vorbis

#endif
