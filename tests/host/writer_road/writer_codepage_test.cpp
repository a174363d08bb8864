// UTF-8 tag texts into the page a writer reads them in: each character becomes the byte that the
// writer's own page table maps back to it, '?' where the page has none; and the page a writer
// reads in follows its options as the player stored them.
#include <gtest/gtest.h>

#include <string>

#include "writer_road/writer_codepage.h"

namespace {

using zhost::page_text_from_utf8;

TEST(WriterCodepage, EachCharacterIsThePageByteThatReadsBackAsIt) {
  const struct {
    const char* page;
    std::string utf8;
    std::string bytes;
    bool lossy;
  } cases[] = {
      {"ISO-8859-2", "\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD", "\xAElu\xBBou\xE8k\xFD", false},  // Žluťoučký
      {"ISO-8859-2", "x\xE2\x82\xAC", "x?", true},                                             // no euro sign
      {"CP1250", "x\xE2\x82\xAC", "x\x80", false},
      // The 1987 edition the writers carry has no euro sign at 0xA4: that byte reads back as U+00A4.
      {"ISO-8859-7", "\xE2\x82\xAC\xC2\xA4", "?\xA4", true},
      {"CP424", "a", "\x81", false},           // EBCDIC: even ASCII moves
      {"ISO-8859-1", "\xE9", "?", true},       // a byte that is not UTF-8
      {"ISO-8859-1", "\xF0\x9F\x8E\xB5", "?", true},  // beyond the pages' 16-bit code points
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " " + c.utf8);
    const zhost::page_text text = page_text_from_utf8(c.utf8, *codepage_find(c.page));
    EXPECT_EQ(text.bytes, c.bytes);
    EXPECT_EQ(text.lossy, c.lossy);
  }
  // Every character of CP1006, a page iconv lacks, comes back as a byte the writer reads as it.
  const codepage_entry& page = *codepage_find("CP1006");
  for (unsigned byte = 0xA1; byte < 0x100; ++byte) {
    uint8_t utf8[3];
    const uint32_t length = utf8_encode_code_point(codepage_code_point(page, static_cast<uint8_t>(byte)), utf8);
    const std::string typed(reinterpret_cast<const char*>(utf8), length);
    const std::string bytes = page_text_from_utf8(typed, page).bytes;
    ASSERT_EQ(bytes.size(), 1u) << byte;
    EXPECT_EQ(codepage_code_point(page, static_cast<uint8_t>(bytes[0])),
              codepage_code_point(page, static_cast<uint8_t>(byte)))
        << byte;
  }
}

TEST(WriterCodepage, TheWritersOptionsChooseThePage) {
  int32_t no_conversion = 0;
  const char* page_name = nullptr;
  option_row rows[] = {{"flac_tn8", 0, &no_conversion, 1, nullptr},
                       {"flac_tcp", OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_STRING, &no_conversion, 0,
                        &page_name},
                       {nullptr, 0, nullptr, 0, nullptr}};
  EXPECT_STREQ(zhost::writer_text_form_of("FLAC", rows).page->name, "ISO-8859-2");
  page_name = "cp1250";
  EXPECT_STREQ(zhost::writer_text_form_of("FLAC", rows).page->name, "CP1250");
  no_conversion = 1;
  const zhost::writer_text_form unconverted = zhost::writer_text_form_of("FLAC", rows);
  EXPECT_TRUE(unconverted.writes_tags);
  EXPECT_EQ(unconverted.page, nullptr);
  EXPECT_STREQ(zhost::writer_text_form_of("LAME", nullptr).page->name, "ISO-8859-1");
  EXPECT_FALSE(zhost::writer_text_form_of("WAVP", nullptr).writes_tags);
}

}  // namespace
