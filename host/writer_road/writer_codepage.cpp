#include "writer_road/writer_codepage.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "formats/tag_fields.h"
#include "services/text_encoding.h"

namespace zhost {

namespace {

// The writers that put tags into their files, and the option rows that choose their page:
// a switch that turns the conversion off and a row whose text names the page (and turns it on
// again). The MP3 writer hands its texts to the encoder library, which reads them as Latin-1.
struct tag_page_rule {
  const char* writer;
  const char* no_conversion_switch;
  const char* page_name_option;
  const char* fixed_page;
};
constexpr tag_page_rule tag_page_rules[] = {
    {"FLAC", "flac_tn8", "flac_tcp", nullptr},
    {"OGGV", "oggv_tn8", "oggv_tecp", nullptr},
    {"LAME", nullptr, nullptr, "ISO-8859-1"},
};

const option_row* find_row(const option_row* options, const char* name) {
  for (const option_row* row = options; row != nullptr && row->name != nullptr; ++row)
    if (std::strcmp(row->name, name) == 0) return row;
  return nullptr;
}

// What the player stored for the row: its variable as a word, its extra as a text pointer.
int32_t stored_word(const option_row& row) {
  int32_t word = 0;
  if (row.variable != nullptr) std::memcpy(&word, row.variable, sizeof word);
  return word;
}
const char* stored_text(const option_row& row) {
  const char* text = nullptr;
  if (row.extra != nullptr) std::memcpy(&text, row.extra, sizeof text);
  return text;
}

// The page byte whose code point is `point`, if the page has one.
std::optional<char> page_byte(const codepage_entry& page, char32_t point) {
  if (point == 0 || point > 0xFFFF) return std::nullopt;
  for (unsigned byte = 1; byte < 256; ++byte)
    if (codepage_code_point(page, static_cast<uint8_t>(byte)) == point) return static_cast<char>(byte);
  return std::nullopt;
}

}  // namespace

writer_text_form writer_text_form_of(const char* writer_name, const option_row* options) {
  for (const tag_page_rule& rule : tag_page_rules) {
    if (std::strcmp(rule.writer, writer_name) != 0) continue;
    writer_text_form form;
    form.writes_tags = true;
    if (rule.fixed_page != nullptr) {
      form.page = codepage_find(rule.fixed_page);
      return form;
    }
    const option_row* off = find_row(options, rule.no_conversion_switch);
    const option_row* named = find_row(options, rule.page_name_option);
    if (off != nullptr && stored_word(*off) != 0) return form;
    form.page = codepage_find(named != nullptr ? stored_text(*named) : nullptr);
    return form;
  }
  return {};
}

page_text page_text_from_utf8(const std::string& text, const codepage_entry& page) {
  page_text out;
  for (const char32_t point : code_points_of_utf8(text)) {
    const std::optional<char> byte = page_byte(page, point);
    out.bytes += byte ? *byte : '?';
    out.lossy |= !byte;
  }
  return out;
}

writer_tags tags_in_writer_page(writer_tags tags, const writer_text_form& form) {
  if (!form.writes_tags || form.page == nullptr) return tags;
  for (const tag_field& field : tag_fields(tags)) {
    if (!*field.text) continue;
    page_text converted = page_text_from_utf8(**field.text, *form.page);
    if (converted.lossy)
      std::fprintf(stderr, "zhost: the %s has characters that %s lacks; they are written as '?'\n", field.name,
                   form.page->name);
    *field.text = std::move(converted.bytes);
  }
  return tags;
}

}  // namespace zhost
