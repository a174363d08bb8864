// Text and DOS-path helpers: comparisons, bounded copies, trimming, numbers, path splitting,
// and the disk writers' output names built from them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/text_path.h"

namespace {

// Runs tables of inputs through the text and path helpers. The comparison helpers treat null like
// an empty text and return exactly -1, 0 or 1, so the tables can hold exact results. Tests of
// copying fill the output with 'x' first, which shows whether a terminator was written and where
// writing stopped. The last test chains path_copy_stem, text_append and text_compare_nocase the
// way a disk writer does.
struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

// A std::string cannot be built from a null pointer, so null gets its own text. The quotes make
// empty texts and trailing blanks visible in a failure message.
std::string shown(const char* s) { return s == nullptr ? "(null)" : std::string("\"") + s + "\""; }

TEST(TextCompare, NocaseTable) {
  // The underscore rows fix the direction of folding. '_' is 0x5F, above 'A' (0x41) and below 'a'
  // (0x61), so it sorts after "a" only if letters are folded to upper case.
  const CompareCase cases[] = {
      {"abc", "ABC", 0},  {"", nullptr, 0},   {"", "a", -1},     {"a", nullptr, 1},
      {"ab", "abc", -1},  {"abc", "ab", 1},   {"_", "a", 1},     {"_", "A", 1},
      {"a", "_", -1},     {"\xE9", "\xC9", 1},  // only ASCII letters fold; bytes compare unsigned
      {"\x80", "z", 1},   {nullptr, nullptr, 0},
  };
  for (const CompareCase& c : cases)
    EXPECT_EQ(text_compare_nocase(c.a, c.b), c.expected) << shown(c.a) << " vs " << shown(c.b);
}

TEST(TextCompare, CaseSensitiveAndBoundedTable) {
  struct Case { const char* a; const char* b; uint32_t n; int plain, max, max_nocase; };
  // Upper case sorts before lower case in the plain comparison, hence 1 for "abc" against "ABC". A
  // limit of 2 sees only "ab" in both texts and gives 0, and a limit of 5 still ends at the
  // terminator of "ab".
  const Case cases[] = {
      {"abc", "ABC", 3, 1, 1, 0},
      {"abc", "abd", 2, -1, 0, 0},
      {"abc", "abd", 3, -1, -1, -1},
      {"ab", "abc", 5, -1, -1, -1},
      {"same", "same", 10, 0, 0, 0},
      {"x", "y", 0, -1, 0, 0},    // n = 0 compares nothing
      {"", "y", 0, -1, -1, -1},   // but emptiness is decided first
      {"\x80", "\x7F", 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.a) + " vs " + shown(c.b) + " n=" + std::to_string(c.n));
    EXPECT_EQ(text_compare(c.a, c.b), c.plain);
    EXPECT_EQ(text_compare_max(c.a, c.b, c.n), c.max);
    EXPECT_EQ(text_compare_max_nocase(c.a, c.b, c.n), c.max_nocase);
  }
}

TEST(TextCompare, EmptyClassEqualPrefixAndTail) {
  // 0 means both are empty, -1 only the first, 1 only the second. 2 means neither is, so the
  // contents still have to be compared.
  EXPECT_EQ(text_empty_class(nullptr, ""), 0);
  EXPECT_EQ(text_empty_class("", "x"), -1);
  EXPECT_EQ(text_empty_class("x", nullptr), 1);
  EXPECT_EQ(text_empty_class("x", "y"), 2);

  EXPECT_EQ(text_equal_nocase("Song.Mp3", "SONG.MP3"), 1);
  EXPECT_EQ(text_equal_nocase("SONG", "SONGS"), 0);

  // Only the length of the shorter text counts, whichever side it is on. An empty text is not
  // taken as a prefix of everything: against "a" it gives -1.
  const CompareCase prefix[] = {{"abc", "AB", 0}, {"ab", "ABC", 0}, {"abc", "abd", -1},
                                {"b", "abc", 1},  {"", "a", -1}};
  for (const CompareCase& c : prefix)
    EXPECT_EQ(text_compare_prefix_nocase(c.a, c.b), c.expected) << shown(c.a) << " vs " << shown(c.b);

  // Trailing blanks are dropped and the texts are then compared from their ends backwards. In "ab
  // c" against "AB C" the c and one blank match, then a blank meets B and gives -1; a forward
  // comparison of the last four characters would meet b against A and give 1.
  const CompareCase tail[] = {{"song.mp3  ", "MP3", 0}, {"mp3", "SONG.MP3 ", 0},
                              {"abc ", "abd", -1},      {"xbd", "abc", 1},
                              {"ab  c", "AB C", -1},    {"", "a", -1}};
  for (const CompareCase& c : tail)
    EXPECT_EQ(text_compare_tail_nocase(c.a, c.b), c.expected) << shown(c.a) << " vs " << shown(c.b);
}

TEST(TextCopy, BoundedAndOverlapping) {
  char out[8];
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(text_copy_max(out, "abc", 2), 2u);
  EXPECT_EQ(std::string(out, 3), "abx");  // no terminator
  std::memset(out, 'x', sizeof out);
  EXPECT_EQ(text_copy_max(out, "abc", 5), 3u);
  // The terminator is written when the limit leaves room, but the rest is not padded, so the fifth
  // byte is still 'x'. The explicit length keeps the comparison going past the zero byte.
  EXPECT_EQ(std::string(out, 5), std::string("abc\0x", 5));
  EXPECT_EQ(text_copy_max(out, "abc", 0), 0u);
  EXPECT_EQ(text_copy_max(nullptr, "abc", 3), 0u);

  EXPECT_EQ(text_copy_len(out, "hey"), 3u);
  EXPECT_EQ(text_append(out, "!!"), 2u);
  EXPECT_STREQ(out, "hey!!");
  EXPECT_EQ(text_copy_len(nullptr, "a"), 0u);
  EXPECT_EQ(text_copy_len(out, nullptr), 0u);
  EXPECT_EQ(text_append(out, nullptr), 0u);
  EXPECT_STREQ(out, "hey!!");

  // The second copy needs 3 + 6 + 1 = 10 of the 12 bytes. The two directions count differently:
  // moving down returns 6 without the terminator, moving up returns 7 with it.
  char area[12] = "..abcdef";
  EXPECT_EQ(text_copy_overlap(area, area + 2), 6u);  // down: forwards
  EXPECT_STREQ(area, "abcdef");
  EXPECT_EQ(text_copy_overlap(area + 3, area), 7u);  // up: backwards from the terminator
  EXPECT_STREQ(area, "abcabcdef");
  EXPECT_EQ(text_copy_overlap(nullptr, area), 0u);
}

TEST(TextMeasure, LengthsAndSearches) {
  EXPECT_EQ(text_length(nullptr), 0u);
  EXPECT_EQ(text_length(""), 0u);
  EXPECT_EQ(text_length_no_trailing("abc...", '.'), 3u);
  EXPECT_EQ(text_length_no_trailing("....", '.'), 0u);
  EXPECT_EQ(text_length_no_trailing(nullptr, '.'), 0u);

  const char* s = "a.b.c";
  EXPECT_EQ(text_find_char(s, '.'), s + 1);
  EXPECT_EQ(text_find_last_char(s, '.'), s + 3);
  // Unlike strchr, a search for the zero character finds nothing instead of pointing at the
  // terminator.
  EXPECT_EQ(text_find_char(s, '\0'), nullptr);
  EXPECT_EQ(text_find_last_char(s, '\0'), nullptr);
  EXPECT_EQ(text_find_char(s, 'x'), nullptr);
  EXPECT_EQ(text_find_char(static_cast<const char*>(nullptr), 'a'), nullptr);
  // The limit is a count of characters looked at: 'c' is at index 4, so 4 misses it and 5 finds
  // it.
  EXPECT_EQ(text_find_char_max(s, 'c', 4), nullptr);
  EXPECT_EQ(text_find_char_max(s, 'c', 5), s + 4);
  EXPECT_EQ(text_find_char_max("ab", 'x', 100), nullptr);  // stops at the terminator

  const char* hay = "Song Title SONG";
  EXPECT_EQ(text_find_text(hay, "SONG"), hay + 11);
  EXPECT_EQ(text_find_text_nocase(hay, "title"), hay + 5);
  EXPECT_EQ(text_find_text_nocase(hay, "song"), hay);
  // An empty search text is not found, where strstr would return the start of the text.
  EXPECT_EQ(text_find_text(hay, ""), nullptr);
  EXPECT_EQ(text_find_text(nullptr, "a"), nullptr);
  EXPECT_EQ(text_find_text("SON", "SONG"), nullptr);
}

TEST(TextTrim, Table) {
  struct Case { const char* in; const char* out; uint32_t length; };
  // Only blanks at the two ends go; the inner one stays and tabs are not blanks. The text is moved
  // to the front of its own buffer and the new length is returned.
  const Case cases[] = {
      {"  a b  ", "a b", 3}, {"   ", "", 0}, {"\ta\t", "\ta\t", 3}, {"", "", 0}, {"x", "x", 1},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    EXPECT_EQ(text_trim_blanks(text.data()), c.length) << shown(c.in);
    // Trimming writes through the pointer and leaves the size of the std::string as it was, so the
    // comparison goes by the terminator.
    EXPECT_STREQ(text.c_str(), c.out);
  }
  EXPECT_EQ(text_trim_blanks(nullptr), 0u);
}

TEST(Decimal, DigitsAndText) {
  struct Case { uint32_t v; const char* text; };
  // The values sit where the digit count changes, 9 to 10 and 999999999 to 1000000000, and at the
  // 32-bit maximum. Ten digits and a terminator are the longest result.
  const Case cases[] = {{0, "0"},        {9, "9"},         {10, "10"},
                        {999999999, "999999999"}, {1000000000, "1000000000"},
                        {4294967295u, "4294967295"}, {1234567, "1234567"}};
  for (const Case& c : cases) {
    char out[12];
    std::memset(out, 'x', sizeof out);
    uint_to_decimal(c.v, out);
    EXPECT_STREQ(out, c.text);
    EXPECT_EQ(uint_digit_count(c.v), std::strlen(c.text));
  }
  // The checked entries fit a table indexed by digit count: entry 1 is the smallest one-digit
  // number above zero, entry 10 the smallest with ten digits.
  EXPECT_EQ(decimal_powers[0], 0u);
  EXPECT_EQ(decimal_powers[1], 1u);
  EXPECT_EQ(decimal_powers[10], 1000000000u);
}

struct PathCase {
  const char* path;
  const char* file_name;
  const char* stem;
  const char* directory;
};

TEST(DosPath, SplittingTable) {
  // The last backslash or the drive colon ends the directory. Its backslash is dropped except for
  // a root: "C:\FILE" keeps "C:\", because "C:" alone means the current directory of that drive.
  // Only the last dot of the file name starts an extension, and not when it is the first
  // character, so "A.B.C" gives "A.B" and ".HIDDEN" stays whole. A dot in a directory name does
  // not count.
  const PathCase cases[] = {
      {"C:\\MUSIC\\SONG.WAV", "SONG.WAV", "SONG", "C:\\MUSIC"},
      {"A.B.C", "A.B.C", "A.B", ""},
      {".HIDDEN", ".HIDDEN", ".HIDDEN", ""},
      {"NAME.", "NAME.", "NAME", ""},
      {"C:NAME.EXT", "NAME.EXT", "NAME", "C:"},
      {"\\DIR.X\\FILE", "FILE", "FILE", "\\DIR.X"},
      {"\\FILE", "FILE", "FILE", "\\"},
      {"C:\\FILE", "FILE", "FILE", "C:\\"},
      {"C:", "C:", "C:", "C:"},
      {"C:\\", "", "", "C:\\"},
      {"dir/sub/x.wav", "dir/sub/x.wav", "dir/sub/x", ""},  // '/' is an ordinary character
      {"D:\\IN\\.X", ".X", ".X", "D:\\IN"},
      {"", "", "", ""},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(shown(c.path));
    EXPECT_STREQ(path_file_name(c.path), c.file_name);
    char out[64];
    std::memset(out, 'x', sizeof out);
    path_copy_stem(out, c.path);
    EXPECT_STREQ(out, c.stem);
    std::memset(out, 'x', sizeof out);
    path_copy_directory(out, c.path);
    EXPECT_STREQ(out, c.directory);
  }
}

TEST(DosPath, NullsAndInPlace) {
  EXPECT_EQ(path_file_name(static_cast<const char*>(nullptr)), nullptr);
  char out[32] = "junk";
  // A null source still writes an empty text, so the caller never reads old contents; a null
  // destination is ignored.
  path_copy_stem(out, nullptr);
  EXPECT_STREQ(out, "");
  std::strcpy(out, "junk");
  path_copy_directory(out, nullptr);
  EXPECT_STREQ(out, "");
  path_copy_stem(nullptr, "A.B");
  path_copy_directory(nullptr, "A\\B");

  std::strcpy(out, "C:\\OUT\\X.FLA");
  // Source and destination may be the same buffer, since the directory is a leading part of the
  // path.
  path_copy_directory(out, out);
  EXPECT_STREQ(out, "C:\\OUT");
}

TEST(DosPath, SanitizeName) {
  struct Case { const char* in; const char* out; };
  // Slashes of both kinds become commas, angle brackets become square ones and double quotes
  // single ones; colon, question mark, bar, star and control characters are removed. Bytes from
  // 0x80 up must stay, so they may not be mistaken for negative values below the blank. The text
  // never grows, which lets it be changed in place.
  const Case cases[] = {
      {"AC/DC: <live>?", "AC,DC [live]"},
      {"a\\b|c*d\"e\"", "a,bcd'e'"},
      {"tab\there\x01", "tabhere"},
      {"caf\xE9 \x80", "caf\xE9 \x80"},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    path_sanitize_name(text.data());
    EXPECT_STREQ(text.c_str(), c.out) << shown(c.in);
  }
  path_sanitize_name(nullptr);
}

TEST(DosPath, JoinTable) {
  struct Case { const char* dir; const char* name; const char* out; };
  // With a directory given, the name loses its own directory or drive, and a backslash is added
  // only if one is missing. With an empty or null directory the name is copied whole, path
  // included. A null name leaves just the directory and its backslash.
  const Case cases[] = {
      {"C:\\OUT\\", "D:\\IN\\A.FLA", "C:\\OUT\\A.FLA"},
      {"C:\\OUT", "D:\\IN\\A.FLA", "C:\\OUT\\A.FLA"},
      {"", "D:\\IN\\A.FLA", "D:\\IN\\A.FLA"},
      {nullptr, "D:\\IN\\A.FLA", "D:\\IN\\A.FLA"},
      {"OUT", "C:A.FLA", "OUT\\A.FLA"},
      {"OUT", nullptr, "OUT\\"},
      {nullptr, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(shown(c.dir) + " + " + shown(c.name));
    char out[64];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(path_join(out, c.dir, c.name), std::strlen(c.out));
    EXPECT_STREQ(out, c.out);
  }
  char same[64] = "C:\\OUT";
  // The directory may already be in the output buffer. The result is 6 + 1 + 5 = 12 characters.
  EXPECT_EQ(path_join(same, same, "X\\B.FLA"), 12u);
  EXPECT_STREQ(same, "C:\\OUT\\B.FLA");
  EXPECT_EQ(path_join(nullptr, "a", "b"), 0u);
}

// A disk writer names its output after the source's stem plus its extension and refuses a name
// that equals the whole source path, ignoring case.
TEST(OutputName, WritersTable) {
  struct Case { const char* source; const char* extension; const char* name; bool refused; };
  // Only the last extension is replaced, so "TRACK.01.WAV" keeps ".01". "SONG.FLAC" with ".FLA"
  // gives a different name and is allowed.
  const Case cases[] = {
      {"C:\\MUSIC\\SONG.WAV", ".MP3", "SONG.MP3", false},
      {"TRACK.01.WAV", ".MP3", "TRACK.01.MP3", false},
      {"NAME", ".MP3", "NAME.MP3", false},
      {"SONG.MP3", ".MP3", "SONG.MP3", true},
      {"song.mp3", ".MP3", "song.MP3", true},
      {"C:\\MUSIC\\SONG.MP3", ".MP3", "SONG.MP3", false},  // the source is elsewhere
      {"D:\\A\\SONG.OGG", ".OGG", "SONG.OGG", false},
      {"SONG.FLAC", ".FLA", "SONG.FLA", false},
      {"X.WV", ".WV", "X.WV", true},
      {"\\DIR.X\\FILE", ".AAC", "FILE.AAC", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    char name[300];
    path_copy_stem(name, c.source);
    // The append looks for the end of the stem, so path_copy_stem must have terminated the name
    // first.
    text_append(name, c.extension);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(text_compare_nocase(name, c.source) == 0, c.refused);
  }
}

}  // namespace
