// Text and DOS-path helpers. Texts are NUL-terminated 8-bit strings; a null text counts as
// empty wherever texts are compared or measured. Lengths never count the terminator. Paths
// use the backslash alone as separator ('/' is an ordinary character) and C: as drive prefix.
#ifndef ZINTARO_COMMON_TEXT_PATH_H
#define ZINTARO_COMMON_TEXT_PATH_H

#include <cstdint>

// Copying. All return 0 and write nothing when a pointer is null.
uint32_t text_copy_len(char* dst, const char* src);      // length of src
uint32_t text_copy_overlap(char* dst, const char* src);  // forwards: length; backwards: length + 1
uint32_t text_copy_max(char* dst, const char* src, uint32_t n);  // no terminator when n runs out
uint32_t text_append(char* dst, const char* src);        // length appended

// Comparing: -1, 0 or 1 by unsigned byte values. "nocase" folds 'a'..'z' to 'A'..'Z' only.
int text_empty_class(const char* a, const char* b);  // 0 both empty, -1 only a, 1 only b, 2 neither
int text_compare(const char* a, const char* b);
int text_compare_nocase(const char* a, const char* b);
int text_equal_nocase(const char* a, const char* b);         // 1 when equal ignoring case
int text_compare_tail_nocase(const char* a, const char* b);  // from the ends, trailing blanks off
int text_compare_prefix_nocase(const char* a, const char* b);  // 0 when one is a prefix
int text_compare_max(const char* a, const char* b, uint32_t n);
int text_compare_max_nocase(const char* a, const char* b, uint32_t n);

// Measuring and searching. A search never finds the terminator.
uint32_t text_length(const char* s);
uint32_t text_length_no_trailing(const char* s, char ch);
const char* text_find_char(const char* s, char ch);
const char* text_find_last_char(const char* s, char ch);
const char* text_find_char_max(const char* s, char ch, uint32_t n);
const char* text_find_text(const char* hay, const char* needle);
const char* text_find_text_nocase(const char* hay, const char* needle);
inline char* text_find_char(char* s, char ch) {
  return const_cast<char*>(text_find_char(static_cast<const char*>(s), ch));
}
inline char* text_find_last_char(char* s, char ch) {
  return const_cast<char*>(text_find_last_char(static_cast<const char*>(s), ch));
}

// Editing in place.
uint32_t text_trim_blanks(char* s);  // strips leading and trailing 0x20; new length

// Numbers. decimal_powers[i] is 10 to the power i - 1 (index 0 holds 0).
extern const uint32_t decimal_powers[11];
uint32_t uint_digit_count(uint32_t v);      // 1 to 10
void uint_to_decimal(uint32_t v, char* dst);  // at most 11 bytes with the terminator

// DOS paths.
const char* path_file_name(const char* path);  // part after the last '\' or the drive prefix
inline char* path_file_name(char* path) {
  return const_cast<char*>(path_file_name(static_cast<const char*>(path)));
}
void path_copy_stem(char* dst, const char* src);       // file name without its extension
void path_copy_directory(char* dst, const char* src);  // directory part, C:\ and \ kept whole
void path_sanitize_name(char* s);                      // fit for a file name, in place
uint32_t path_join(char* dst, const char* dir, const char* name);  // dir '\' file name; length

#endif
