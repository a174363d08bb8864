#include "layer3_options.h"
#include "layer3_writer.h"

namespace zintaro::layer3 {

void mp3_id3_setup(layer3_writer_state& state, aui* output) {
  if (lame_id3v1 == 0 && lame_id3v2 == 0) {
    if ((output->writer_options & WRITER_OPTION_TAGS) == 0) return;
    // The player's request turns both tags on for this and every later file.
    lame_id3v1 = 1;
    lame_id3v2 = 1;
  }
  lame_global_flags* encoder = state.encoder;
  id3tag_init(encoder);
  if (lame_id3v1 != 0 && lame_id3v2 != 0) {
    id3tag_add_v2(encoder);
  } else if (lame_id3v2 != 0) {
    id3tag_v2_only(encoder);
  } else {
    id3tag_v1_only(encoder);
  }

  // The texts go in as the player gives them; the library checks year, track and genre.
  const pei& entry = *output->entry;
  if (entry.artist_text != nullptr) id3tag_set_artist(encoder, entry.artist_text);
  if (entry.title_text != nullptr) id3tag_set_title(encoder, entry.title_text);
  if (entry.album_text != nullptr) id3tag_set_album(encoder, entry.album_text);
  if (entry.year_text != nullptr) id3tag_set_year(encoder, entry.year_text);
  if (entry.genre_text != nullptr) id3tag_set_genre(encoder, entry.genre_text);
  if (entry.comment_text != nullptr) id3tag_set_comment(encoder, entry.comment_text);
  if (entry.track_text != nullptr) id3tag_set_track(encoder, entry.track_text);
}

}  // namespace zintaro::layer3
