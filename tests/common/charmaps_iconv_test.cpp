// Every byte of every code page in the table against glibc's iconv. iconv follows the
// published tables except at a few positions listed below, where the table keeps the
// published value; a position iconv cannot convert is undefined and follows the table's rule
// (the byte itself in ISO-8859 pages, 0 in CP pages).
#include <gtest/gtest.h>

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "common/charmaps.h"

namespace {

// Code point of one byte through iconv, or nothing when iconv rejects the byte.
std::optional<uint32_t> iconv_code_point(iconv_t cd, uint8_t byte) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in_byte = static_cast<char>(byte);
  char* in = &in_byte;
  size_t in_left = 1;
  unsigned char out_bytes[16] = {};
  char* out = reinterpret_cast<char*>(out_bytes);
  size_t out_left = sizeof out_bytes;
  if (iconv(cd, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1)) return std::nullopt;
  // Pages with combining marks hold a base letter back until the end of the input.
  if (iconv(cd, nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1)) return std::nullopt;
  if (sizeof out_bytes - out_left != 4) return std::nullopt;
  return uint32_t{out_bytes[0]} | uint32_t{out_bytes[1]} << 8 | uint32_t{out_bytes[2]} << 16 |
         uint32_t{out_bytes[3]} << 24;
}

// Where iconv departs from the published tables, and what the tables say there.
const std::map<std::string, std::map<uint8_t, uint16_t>> published_where_iconv_differs = {
    {"CP424", {{0x78, 0x2017}, {0x8F, 0x00B1}}},
    {"CP856", {{0x1A, 0x001A}, {0x1C, 0x001C}, {0x7F, 0x007F}, {0xEE, 0x00AF}, {0xFA, 0x00B7}}},
    // glibc has the 2003 edition; the 1987 edition leaves these undefined, so they pass through.
    {"ISO-8859-7", {{0xA4, 0x00A4}, {0xA5, 0x00A5}, {0xAA, 0x00AA}}},
};

TEST(CodepageIconv, EveryByteOfEveryPage) {
  int pages_checked = 0;
  for (int index = 0; index < CODEPAGE_COUNT; ++index) {
    const codepage_entry& page = codepage_table[index];
    const std::string name = page.name;
    if (name == "CP1006") continue;  // not in iconv; the generator's test checks it
    SCOPED_TRACE(name);
    iconv_t cd = iconv_open("UTF-32LE", name.c_str());
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1)) << std::strerror(errno);
    const bool iso = name.rfind("ISO-", 0) == 0;
    auto exceptions = published_where_iconv_differs.find(name);
    for (int b = 0; b < 256; ++b) {
      const uint8_t byte = static_cast<uint8_t>(b);
      uint32_t expected;
      if (exceptions != published_where_iconv_differs.end() && exceptions->second.count(byte)) {
        expected = exceptions->second.at(byte);
      } else {
        std::optional<uint32_t> converted = iconv_code_point(cd, byte);
        expected = converted ? *converted : iso ? byte : 0;
      }
      EXPECT_EQ(codepage_code_point(page, byte), expected) << "byte 0x" << std::hex << b;
    }
    iconv_close(cd);
    ++pages_checked;
  }
  EXPECT_EQ(pages_checked, CODEPAGE_COUNT - 1);
}

}  // namespace
