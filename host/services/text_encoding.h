// Texts between encodings through the C library's iconv: tag texts of the inputs (Latin-1,
// UTF-16, UTF-8) into UTF-8, and UTF-8 into the code points that a writer's page is looked
// up with.
#ifndef ZHOST_TEXT_ENCODING_H
#define ZHOST_TEXT_ENCODING_H

#include <optional>
#include <string>
#include <string_view>

namespace zhost {

// The text in `encoding` (an iconv name: "ISO-8859-1", "UTF-16", "UTF-16BE", "UTF-8") as
// UTF-8; nothing when the bytes are not a text in that encoding.
std::optional<std::string> utf8_from_encoding(std::string_view bytes, const char* encoding);

// Stands for each byte of a UTF-8 text that begins no valid character.
inline constexpr char32_t NOT_A_CHARACTER = 0xFFFD;

// The code points of a UTF-8 text, NOT_A_CHARACTER for each byte that is not part of one.
std::u32string code_points_of_utf8(std::string_view text);

}  // namespace zhost

#endif
