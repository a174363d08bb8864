// Output file names of the disk writers, held in a fixed buffer (300 bytes in most writers).
// A step that would not fit marks the name unusable instead of cutting it, so an over-long
// name is refused by the open and nothing is ever written past the buffer.
#ifndef ZINTARO_COMMON_WRITER_NAME_H
#define ZINTARO_COMMON_WRITER_NAME_H

#include <cstddef>
#include <cstring>
#include <string>

#include "common/text_path.h"

namespace zintaro {

inline constexpr std::size_t WRITER_NAME_BYTES = 300;

template <std::size_t Capacity>
class bounded_name {
 public:
  // The source's file name without directory and extension.
  bool assign_stem(const char* source_path) {
    std::string stem(text_length(source_path) + 1, '\0');
    path_copy_stem(stem.data(), source_path);
    return assign(stem.c_str());
  }

  bool assign(const char* text) {
    length_ = 0;
    usable_ = true;
    text_[0] = '\0';
    return append(text);
  }

  bool append(const char* text) {
    const std::size_t more = text_length(text);
    if (!usable_ || length_ + more >= Capacity) {
      usable_ = false;
      return false;
    }
    std::memcpy(text_ + length_, text, more);
    length_ += more;
    text_[length_] = '\0';
    return true;
  }

  // Null when some step did not fit.
  const char* text() const { return usable_ ? text_ : nullptr; }
  bool usable() const { return usable_; }
  std::size_t length() const { return length_; }

 private:
  char text_[Capacity] = {};
  std::size_t length_ = 0;
  bool usable_ = true;
};

using writer_name = bounded_name<WRITER_NAME_BYTES>;

}  // namespace zintaro

#endif
