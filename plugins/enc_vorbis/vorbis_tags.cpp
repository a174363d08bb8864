/*
 * Builds the Vorbis comment block from the playlist entry's text fields and closes it with an
 * ENCODER line. Every value passes through one helper, which hands it on unchanged or converts it
 * to UTF-8 depending on a single option. The code page is therefore selected before the first tag
 * is added.
 */
#include "vorbis_tags.h"

#include <cstdio>

#include "common/charmaps.h"
#include "vorbis_options.h"

namespace zintaro::vorbis {

namespace {
constexpr std::size_t TAG_WORK_BYTES = 500;
constexpr std::size_t ENCODER_TEXT_BYTES = 128;
}  // namespace

void vorbis_writer_add_tag(vorbis_comment* comment, const char* key, const char* text) {
  if (oggv_tn8 != 0) {
    vorbis_comment_add_tag(comment, key, text);
    return;
  }
  // The library copies the text it is given, so a stack buffer is enough.
  char converted[TAG_WORK_BYTES];
  converted[0] = '\0';
  utf8_from_codepage(converted, text, TAG_WORK_BYTES);
  vorbis_comment_add_tag(comment, key, converted);
}

void vorbis_writer_tags(const aui* output, vorbis_comment* comment) {
  if (oggv_tn8 == 0) codepage_select(oggv_tecp);
  vorbis_comment_init(comment);

  const pei& entry = *output->entry;
  const struct {
    const char* key;
    const char* text;
  } tags[] = {
      {"ARTIST", entry.artist_text}, {"TITLE", entry.title_text},     {"ALBUM", entry.album_text},
      {"DATE", entry.year_text},     {"GENRE", entry.genre_text},     {"COMMENT", entry.comment_text},
      {"TRACKNUM", entry.track_text},
  };
  // A null field adds no tag.
  for (const auto& tag : tags)
    if (tag.text != nullptr) vorbis_writer_add_tag(comment, tag.key, tag.text);

  char encoder[ENCODER_TEXT_BYTES];
  std::snprintf(encoder, sizeof encoder, "OggVorbis output plugin v%s for Zintaro by Dravon", VORBIS_WRITER_VERSION);
  vorbis_writer_add_tag(comment, "ENCODER", encoder);
}

}  // namespace zintaro::vorbis
