// The seven tag texts of a writer's entry one by one, named as zhost's options name them, and
// the rule that joins tags from two places: the first place's text wins where it has one.
#ifndef ZHOST_TAG_FIELDS_H
#define ZHOST_TAG_FIELDS_H

#include <array>
#include <optional>
#include <string>

#include "writer_road/writer_road.h"

namespace zhost {

struct tag_field {
  const char* name;  // "title", "artist", ... as in --title
  std::optional<std::string>* text;
};
std::array<tag_field, 7> tag_fields(writer_tags& tags);

// Each tag of `tags` that is absent, from `more`.
void fill_missing_tags(writer_tags& tags, writer_tags more);

}  // namespace zhost

#endif
