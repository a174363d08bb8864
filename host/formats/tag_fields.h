// The seven tag texts that reach a writer's entry, as an input's own tags (ID3, Ogg comments) or
// the command line give them; the same texts one by one, named as zhost's options name them;
// and the rule that joins tags from two places: the first place's text wins where it has one.
#ifndef ZHOST_TAG_FIELDS_H
#define ZHOST_TAG_FIELDS_H

#include <array>
#include <optional>
#include <string>

namespace zhost {

struct writer_tags {
  std::optional<std::string> title, artist, album, year, comment, genre, track;
};

struct tag_field {
  const char* name;  // "title", "artist", ... as in --title
  std::optional<std::string>* text;
};
std::array<tag_field, 7> tag_fields(writer_tags& tags);

// Each tag of `tags` that is absent, from `more`.
void fill_missing_tags(writer_tags& tags, writer_tags more);

}  // namespace zhost

#endif
