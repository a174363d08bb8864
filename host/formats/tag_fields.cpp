/*
 * Gives each tag a name and a pointer to its text, and merges two tag sets by walking both arrays
 * in step.
 */
#include "formats/tag_fields.h"

namespace zhost {

// The entries point into `tags`, which must outlive them.
std::array<tag_field, 7> tag_fields(writer_tags& tags) {
  return {{{"title", &tags.title},
           {"artist", &tags.artist},
           {"album", &tags.album},
           {"year", &tags.year},
           {"comment", &tags.comment},
           {"genre", &tags.genre},
           {"track", &tags.track}}};
}

void fill_missing_tags(writer_tags& tags, writer_tags more) {
  const auto others = tag_fields(more);
  const auto fields = tag_fields(tags);
  for (size_t i = 0; i < fields.size(); ++i)
    if (!*fields[i].text) *fields[i].text = std::move(*others[i].text);
}

}  // namespace zhost
