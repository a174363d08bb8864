/*
 * Compares, searches, copies and formats zero-terminated texts, and on top of that splits, cleans
 * and joins Windows-style paths. Lookups and copies accept null, and comparisons first rank null
 * or empty texts through text_empty_class, so their byte walks run only on texts with content.
 * Case is ignored for a to z alone. The path functions build on path_file_name and the find and
 * copy helpers; their output buffers carry no size, so the caller has to provide enough room.
 */
#include "common/text_path.h"

#include <cstring>
#include <functional>

namespace {

// The cast makes bytes from 0x80 up sort after ASCII, whether plain char is signed or not.
uint8_t byte_at(const char* s, uint32_t i) { return static_cast<uint8_t>(s[i]); }

uint8_t fold(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 'a' + 'A') : c; }

bool is_empty(const char* s) { return s == nullptr || s[0] == '\0'; }

int sign_of_order(uint8_t a, uint8_t b) { return a < b ? -1 : 1; }

// Walks both texts until a difference, a common terminator or `limit` pairs.
int compare_walk(const char* a, const char* b, uint32_t limit, bool ignore_case) {
  for (uint32_t i = 0; i < limit; ++i) {
    uint8_t x = byte_at(a, i), y = byte_at(b, i);
    if (ignore_case) x = fold(x), y = fold(y);
    // A shorter text loses here: "ab" against "abc" compares 0 with 'c' and gives -1.
    if (x != y) return sign_of_order(x, y);
    if (x == '\0') return 0;
  }
  return 0;
}

int compare_classified(const char* a, const char* b, uint32_t limit, bool ignore_case) {
  int empty = text_empty_class(a, b);
  if (empty != 2) return empty;
  return compare_walk(a, b, limit, ignore_case);
}

const char* find_text(const char* hay, const char* needle, bool ignore_case) {
  // An empty needle finds nothing, whereas strstr would return the start of hay.
  if (hay == nullptr || is_empty(needle)) return nullptr;
  for (const char* start = hay; *start != '\0'; ++start) {
    uint32_t i = 0;
    while (needle[i] != '\0') {
      uint8_t x = byte_at(start, i), y = byte_at(needle, i);
      if (ignore_case ? fold(x) != fold(y) : x != y) break;  // also stops at hay's end
      ++i;
    }
    if (needle[i] == '\0') return start;
  }
  return nullptr;
}

bool follows_drive_prefix(const char* path, uint32_t index) { return index == 2 && path[1] == ':'; }

}  // namespace

uint32_t text_copy_len(char* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return 0;
  uint32_t length = text_length(src);
  std::memmove(dst, src, length + 1);
  return length;
}

uint32_t text_copy_overlap(char* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return 0;
  uint32_t length = text_length(src);
  // std::less orders pointers into unrelated arrays too, which the plain operator does not
  // guarantee. Copying up from the front suits a destination below the source; otherwise the copy
  // runs from the terminator down, so overlapped bytes are read before they are overwritten.
  if (std::less<const char*>()(dst, src)) {
    for (uint32_t i = 0; i <= length; ++i) dst[i] = src[i];
    return length;
  }
  for (uint32_t i = length + 1; i-- > 0;) dst[i] = src[i];
  return length + 1;
}

uint32_t text_copy_max(char* dst, const char* src, uint32_t n) {
  if (dst == nullptr || src == nullptr) return 0;
  for (uint32_t i = 0; i < n; ++i) {
    dst[i] = src[i];
    if (src[i] == '\0') return i;
  }
  return n;
}

uint32_t text_append(char* dst, const char* src) {
  if (dst == nullptr || src == nullptr) return 0;
  return text_copy_len(dst + text_length(dst), src);
}

// A result of 2 means both texts have content and still need comparing; the other values are
// already the caller's final answer, with null and empty treated alike.
int text_empty_class(const char* a, const char* b) {
  bool a_empty = is_empty(a), b_empty = is_empty(b);
  if (a_empty && b_empty) return 0;
  if (a_empty) return -1;
  if (b_empty) return 1;
  return 2;
}

int text_compare(const char* a, const char* b) { return compare_classified(a, b, UINT32_MAX, false); }

int text_compare_nocase(const char* a, const char* b) {
  return compare_classified(a, b, UINT32_MAX, true);
}

int text_equal_nocase(const char* a, const char* b) { return text_compare_nocase(a, b) == 0; }

int text_compare_tail_nocase(const char* a, const char* b) {
  int empty = text_empty_class(a, b);
  if (empty != 2) return empty;
  uint32_t ia = text_length_no_trailing(a, ' ');
  uint32_t ib = text_length_no_trailing(b, ' ');
  // Runs from the last non-blank characters back until the shorter text is used up, so ".mp3"
  // matches "SONG.MP3  ".
  for (; ia > 0 && ib > 0; --ia, --ib) {
    uint8_t x = fold(byte_at(a, ia - 1)), y = fold(byte_at(b, ib - 1));
    if (x != y) return sign_of_order(x, y);
  }
  return 0;
}

int text_compare_prefix_nocase(const char* a, const char* b) {
  int empty = text_empty_class(a, b);
  if (empty != 2) return empty;
  for (uint32_t i = 0; a[i] != '\0' && b[i] != '\0'; ++i) {
    uint8_t x = fold(byte_at(a, i)), y = fold(byte_at(b, i));
    if (x != y) return sign_of_order(x, y);
  }
  return 0;
}

int text_compare_max(const char* a, const char* b, uint32_t n) {
  return compare_classified(a, b, n, false);
}

int text_compare_max_nocase(const char* a, const char* b, uint32_t n) {
  return compare_classified(a, b, n, true);
}

uint32_t text_length(const char* s) {
  return s == nullptr ? 0 : static_cast<uint32_t>(std::strlen(s));
}

uint32_t text_length_no_trailing(const char* s, char ch) {
  uint32_t length = text_length(s);
  while (length > 0 && s[length - 1] == ch) --length;
  return length;
}

const char* text_find_char(const char* s, char ch) {
  if (s == nullptr) return nullptr;
  for (; *s != '\0'; ++s)
    if (*s == ch) return s;
  return nullptr;
}

const char* text_find_last_char(const char* s, char ch) {
  const char* found = nullptr;
  if (s == nullptr) return nullptr;
  for (; *s != '\0'; ++s)
    if (*s == ch) found = s;
  return found;
}

const char* text_find_char_max(const char* s, char ch, uint32_t n) {
  if (s == nullptr) return nullptr;
  for (uint32_t i = 0; i < n && s[i] != '\0'; ++i)
    if (s[i] == ch) return s + i;
  return nullptr;
}

const char* text_find_text(const char* hay, const char* needle) { return find_text(hay, needle, false); }

const char* text_find_text_nocase(const char* hay, const char* needle) {
  return find_text(hay, needle, true);
}

uint32_t text_trim_blanks(char* s) {
  if (s == nullptr) return 0;
  uint32_t start = 0;
  while (s[start] == ' ') ++start;
  uint32_t length = text_length_no_trailing(s + start, ' ');
  // The terminator goes in afterwards because the move carries only the kept characters: "  ab "
  // has start 2 and length 2.
  std::memmove(s, s + start, length);
  s[length] = '\0';
  return length;
}

// From index 1 on, entry i is the smallest power of ten with i digits, which makes it the divisor
// for the i-th digit from the right.
const uint32_t decimal_powers[11] = {0,      1,       10,       100,       1000,      10000,
                                     100000, 1000000, 10000000, 100000000, 1000000000};

uint32_t uint_digit_count(uint32_t v) {
  uint32_t digits = 1;
  for (uint32_t i = 2; i <= 10; ++i)
    if (decimal_powers[i] <= v) ++digits;
  return digits;
}

void uint_to_decimal(uint32_t v, char* dst) {
  if (dst == nullptr) return;
  uint32_t digits = uint_digit_count(v);
  // For 407 the divisors 100, 10 and 1 give 4, 0 and 7.
  for (uint32_t i = digits; i >= 1; --i) *dst++ = static_cast<char>('0' + v / decimal_powers[i] % 10);
  *dst = '\0';
}

const char* path_file_name(const char* path) {
  if (path == nullptr) return nullptr;
  if (const char* last = text_find_last_char(path, '\\')) return last + 1;
  if (path[0] != '\0' && path[1] == ':' && path[2] != '\0') return path + 2;
  return path;
}

void path_copy_stem(char* dst, const char* src) {
  if (dst == nullptr) return;
  if (is_empty(src)) {
    dst[0] = '\0';
    return;
  }
  const char* name = path_file_name(src);
  const char* dot = text_find_last_char(name, '.');
  // A leading dot belongs to the name: ".cfg" stays whole, while "a.b.mp3" becomes "a.b".
  uint32_t length = dot != nullptr && dot != name ? static_cast<uint32_t>(dot - name) : text_length(name);
  std::memmove(dst, name, length);
  dst[length] = '\0';
}

void path_copy_directory(char* dst, const char* src) {
  if (dst == nullptr) return;
  if (src == nullptr) {
    dst[0] = '\0';
    return;
  }
  if (dst != src) text_copy_len(dst, src);
  if (char* slash = text_find_last_char(dst, '\\')) {
    uint32_t index = static_cast<uint32_t>(slash - dst);
    // The backslash of a root is kept, since "C:" without it means something else: "C:\x.mp3"
    // gives "C:\", but "C:\a\x.mp3" gives "C:\a".
    bool keep = index == 0 || follows_drive_prefix(dst, index);
    slash[keep ? 1 : 0] = '\0';
  } else if (char* colon = text_find_char(dst, ':')) {
    colon[1] = '\0';
  } else {
    dst[0] = '\0';
  }
}

void path_sanitize_name(char* s) {
  if (s == nullptr) return;
  char* out = s;
  // out never gets ahead of in, because each character yields at most one, so the text can be
  // rewritten in place.
  for (const char* in = s; *in != '\0'; ++in) {
    char c = *in;
    // The cast keeps bytes from 0x80 up, which a signed char would make negative and drop.
    if (c == '?' || c == '*' || c == ':' || c == '|' || static_cast<uint8_t>(c) < 0x20) continue;
    if (c == '/' || c == '\\') c = ',';
    else if (c == '"') c = '\'';
    else if (c == '<') c = '[';
    else if (c == '>') c = ']';
    *out++ = c;
  }
  *out = '\0';
}

uint32_t path_join(char* dst, const char* dir, const char* name) {
  if (dst == nullptr) return 0;
  if (is_empty(dir)) {
    if (name == nullptr) {
      dst[0] = '\0';
      return 0;
    }
    return dst == name ? text_length(name) : text_copy_len(dst, name);
  }
  uint32_t length = dst == dir ? text_length(dir) : text_copy_len(dst, dir);
  // dir is not empty here, so length is at least 1 and the index cannot wrap.
  if (dst[length - 1] != '\\') {
    dst[length++] = '\\';
    dst[length] = '\0';
  }
  // Only the last component of name is appended: "C:\music" and "D:\x\a.mp3" join to
  // "C:\music\a.mp3".
  return length + text_copy_len(dst + length, path_file_name(name));
}
