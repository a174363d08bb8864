// The code-page table's shape, name lookup and the UTF-8 conversion.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/charmaps.h"

namespace {

// Checks the code-page table, the lookup by name and the conversion that reads the chosen page.
// The first two tests look only at codepage_table, codepage_find and codepage_name_compare. The
// rest go through shared state: codepage_select sets codepage_current, and utf8_from_codepage
// takes no page argument but uses whichever page was set last. Every conversion that should
// produce text therefore comes after a select.
TEST(Codepage, TableShape) {
  const char* names[CODEPAGE_COUNT] = {
      "ISO-8859-2", "ISO-8859-1", "ISO-8859-3", "ISO-8859-4", "ISO-8859-5", "ISO-8859-6",
      "ISO-8859-7", "ISO-8859-8", "ISO-8859-9", "ISO-8859-10", "ISO-8859-13", "ISO-8859-14",
      "ISO-8859-15", "ISO-8859-16", "CP424", "CP437", "CP737", "CP775", "CP850", "CP852",
      "CP855", "CP856", "CP857", "CP858", "CP860", "CP861", "CP862", "CP863", "CP864",
      "CP865", "CP866", "CP869", "CP874", "CP1006", "CP1250", "CP1251", "CP1252", "CP1253",
      "CP1254", "CP1255", "CP1256", "CP1257", "CP1258"};
  for (int i = 0; i < CODEPAGE_COUNT; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(codepage_table[i].name, names[i]);
    // Bytes below first stand for themselves and need no map entry. Entry 0 maps from 0xA1, entry
    // 1 has 0x100, which no byte reaches, so its map may be null, the other ISO pages up to index
    // 13 map from 0x80, and the CP pages map from 0.
    uint32_t first = i == 0 ? 0xA1 : i == 1 ? 0x100 : i < 14 ? 0x80 : 0;
    EXPECT_EQ(codepage_table[i].first, first);
    EXPECT_EQ(codepage_table[i].map == nullptr, i == 1);
  }
  // The array holds one entry more than CODEPAGE_COUNT, an all-zero one that marks the end.
  EXPECT_EQ(codepage_table[CODEPAGE_COUNT].name, nullptr);
  EXPECT_EQ(codepage_table[CODEPAGE_COUNT].map, nullptr);
  EXPECT_EQ(codepage_table[CODEPAGE_COUNT].first, 0u);
}

TEST(Codepage, FindByName) {
  struct Case { const char* name; const char* found; };
  // Case is folded but the whole name must match: the prefix "CP125" and the name with a trailing
  // blank both miss. A miss, an empty name and null give entry 0 instead of a null pointer.
  const Case cases[] = {
      {"iso-8859-15", "ISO-8859-15"}, {"cp1251", "CP1251"}, {"Cp437", "CP437"},
      {"CP1258", "CP1258"},           {"KOI8-R", "ISO-8859-2"}, {"", "ISO-8859-2"},
      {nullptr, "ISO-8859-2"},        {"CP125", "ISO-8859-2"},  {"ISO-8859-1 ", "ISO-8859-2"},
  };
  for (const Case& c : cases) {
    const codepage_entry* page = codepage_find(c.name);
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->name, c.found) << (c.name ? c.name : "(null)");
  }
  EXPECT_EQ(codepage_name_compare("cp850", "CP850"), 0);
  EXPECT_EQ(codepage_name_compare("", nullptr), 0);
  EXPECT_EQ(codepage_name_compare("CP8", "CP850"), -1);
}

std::string convert(const char* page, const std::string& src, uint32_t size = 500) {
  codepage_select(page);
  // The filler means the returned text can only end at a terminator that the conversion wrote
  // itself.
  std::vector<char> out(size + 8, 'x');
  utf8_from_codepage(out.data(), src.c_str(), size);
  return std::string(out.data(), std::strlen(out.data()));
}

TEST(Codepage, Utf8ConversionTable) {
  struct Case { const char* page; std::string src; std::string utf8; };
  // CP1252 0x80 is U+20AC, which takes three bytes, E2 82 AC. The CP424 result is split into two
  // literals because the hex escape would otherwise take the letter a as another digit.
  const Case cases[] = {
      {"ISO-8859-2", "\xA1", "\xC4\x84"},
      {"ISO-8859-2", "\xA0", "\xC2\xA0"},
      {"ISO-8859-2", "Plain ASCII 123", "Plain ASCII 123"},
      {"ISO-8859-1", "\xE9", "\xC3\xA9"},
      {"ISO-8859-1", "\x7F\x80\xFF", "\x7F\xC2\x80\xC3\xBF"},
      {"ISO-8859-7", "\xA4", "\xC2\xA4"},           // 1987 edition: no euro sign
      {"ISO-8859-7", "\xA1\xA2", "\xE2\x80\x98\xE2\x80\x99"},
      {"ISO-8859-3", "\xA5", "\xC2\xA5"},           // undefined: passes through
      {"CP1252", "\x80", "\xE2\x82\xAC"},
      {"CP1252", "a\x81z", "a"},                    // undefined: a 0 byte ends the text
      {"CP424", "\x41\x81", "\xD7\x90" "a"},
      {"CP864", "%", "\xD9\xAA"},
      {"CP858", "\xD5", "\xE2\x82\xAC"},
      {"CP874", "\x80", "\xE2\x82\xAC"},
      {"CP437", "\x80\x01", "\xC3\x87\x01"},  // controls map to themselves
      {"CP1250", "\x8A\xE8", "\xC5\xA0\xC4\x8D"},
      {"ISO-8859-2", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(convert(c.page, c.src), c.utf8) << c.page;
}

TEST(Codepage, ConversionStopsBeforeTheBufferEnd) {
  struct Case { const char* page; char byte; size_t count; uint32_t size; size_t bytes; };
  // The counts for size 500 fit a loop that starts no character once 496 bytes are written:
  // three-byte characters go from 495 to 498 and then stop.
  const Case cases[] = {
      {"ISO-8859-1", '\xE9', 300, 500, 496},  // 248 characters
      {"CP1252", '\x80', 200, 500, 498},      // 166 characters of three bytes
      {"ISO-8859-1", 'a', 600, 500, 496},
      {"CP1252", '\x80', 5, 4, 3},            // the first character always goes in
      {"CP1252", '\x80', 5, 3, 0},            // unless it cannot leave room for the terminator
      {"ISO-8859-1", 'a', 5, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " size " + std::to_string(c.size));
    std::vector<char> out(c.size + 16, 'x');
    codepage_select(c.page);
    utf8_from_codepage(out.data(), std::string(c.count, c.byte).c_str(), c.size);
    EXPECT_EQ(std::strlen(out.data()), c.bytes);
    EXPECT_EQ(out[c.size], 'x');  // nothing beyond the buffer
  }
}

TEST(Codepage, NothingIsWrittenWithoutPageOrPointers) {
  char out[8] = "keep";
  // The pointer is cleared directly because codepage_select(nullptr) picks the default page and
  // cannot leave none selected.
  codepage_current = nullptr;
  utf8_from_codepage(out, "abc", sizeof out);
  EXPECT_STREQ(out, "keep");
  codepage_select(nullptr);
  EXPECT_STREQ(codepage_current->name, "ISO-8859-2");
  utf8_from_codepage(out, nullptr, sizeof out);
  utf8_from_codepage(nullptr, "abc", sizeof out);
  utf8_from_codepage(out, "abc", 0);
  EXPECT_STREQ(out, "keep");
}

}  // namespace
