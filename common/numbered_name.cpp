/*
 * Builds a numbered file name beside the source by drawing a number from the caller's state and
 * writing the joined path into name. The state carries the last directory from call to call, so
 * entries must come in output order. A directory that differs just in ASCII case keeps the count
 * running.
 */
#include "common/numbered_name.h"

#include <cstring>

#include "common/text_path.h"

namespace zintaro {

bool compose_numbered_name(const pei& entry, numbered_name_state& state, writer_name& name) {
  const char* source = entry.source_path;
  if (text_length(source) >= WRITER_NAME_BYTES) return false;
  char directory[WRITER_NAME_BYTES] = {};
  path_copy_directory(directory, source);
  if (text_compare_nocase(directory, state.last_directory) != 0) {
    std::memcpy(state.last_directory, directory, sizeof state.last_directory);
    state.counter = 1;
  }
  char digits[12];
  uint_to_decimal(state.counter, digits);
  bounded_name<WRITER_NAME_BYTES> file;
  // Pads to two digits: 7 gives "07. " and 12 gives "12. ".
  file.assign(state.counter < 10 ? "0" : "");
  file.append(digits);
  file.append(". ");
  if (entry.artist_text != nullptr) file.append(entry.artist_text);
  if (entry.artist_text != nullptr && entry.title_text != nullptr) file.append(" - ");
  if (entry.title_text != nullptr) file.append(entry.title_text);
  // Counts before the length check, so a refused name still uses up its number.
  state.counter += 1;
  if (!file.usable()) return false;

  char file_name[WRITER_NAME_BYTES];
  std::memcpy(file_name, file.text(), file.length() + 1);
  path_sanitize_name(file_name);
  text_trim_blanks(file_name);
  if (text_length(directory) + 1 + text_length(file_name) >= WRITER_NAME_BYTES) return false;
  char joined[WRITER_NAME_BYTES];
  path_join(joined, directory, file_name);
  return name.assign(joined);
}

}  // namespace zintaro
