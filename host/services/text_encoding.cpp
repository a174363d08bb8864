/*
 * Runs texts through iconv in chunks, with a class that owns the descriptor. A run moves its input
 * view to where it stopped, and the two public functions differ in what they do then:
 * utf8_from_encoding gives up, while code_points_of_utf8 marks one byte, steps over it and starts
 * again behind it.
 */
#include "services/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace zhost {

namespace {

class converter {
 public:
  converter(const char* to, const char* from) : handle_(::iconv_open(to, from)) {}
  ~converter() {
    if (ok()) ::iconv_close(handle_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;
  // iconv_open reports failure as -1 cast to the handle type, not as null.
  bool ok() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of `in` as it can into `out`; false on a byte sequence that is not valid
  // (then `in` starts at it) or one cut off at the end.
  bool run(std::string_view& in, std::string& out) {
    // iconv takes a pointer to non-const characters, hence the copy.
    std::vector<char> source(in.begin(), in.end());
    char* from = source.data();
    size_t from_left = source.size();
    bool valid = true;
    while (from_left != 0) {
      char chunk[256];
      char* to = chunk;
      size_t to_left = sizeof chunk;
      const size_t result = ::iconv(handle_, &from, &from_left, &to, &to_left);
      out.append(chunk, sizeof chunk - to_left);
      // E2BIG only means that the chunk is full; the next turn goes on with the rest.
      if (result == static_cast<size_t>(-1) && errno != E2BIG) {
        valid = false;
        break;
      }
    }
    in.remove_prefix(source.size() - from_left);
    return valid;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::optional<std::string> utf8_from_encoding(std::string_view bytes, const char* encoding) {
  converter to_utf8("UTF-8", encoding);
  std::string text;
  if (!to_utf8.ok() || !to_utf8.run(bytes, text)) return std::nullopt;
  return text;
}

std::u32string code_points_of_utf8(std::string_view text) {
  // Naming the byte order keeps iconv from putting a byte order mark in front.
  converter decode("UTF-32LE", "UTF-8");
  std::u32string points;
  while (decode.ok()) {
    std::string bytes;
    const bool whole = decode.run(text, bytes);
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
      char32_t point;
      std::memcpy(&point, bytes.data() + i, 4);
      points += point;
    }
    if (whole) break;
    points += NOT_A_CHARACTER;
    // The bytes 'a', 0xFF, 'b' thus give 'a', NOT_A_CHARACTER, 'b'.
    text.remove_prefix(1);
  }
  return points;
}

}  // namespace zhost
