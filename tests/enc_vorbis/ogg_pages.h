// A small reader of Ogg page framing, enough to count pages and find the end-of-stream mark.
#ifndef ZINTARO_TESTS_ENC_VORBIS_OGG_PAGES_H
#define ZINTARO_TESTS_ENC_VORBIS_OGG_PAGES_H

#include <cstdint>
#include <cstring>
#include <vector>

namespace zintaro::test {

struct ogg_page_info {
  std::size_t offset;
  uint8_t header_type;  // 0x04: end of stream
  uint32_t sequence;
  std::vector<uint8_t> body;
  bool end_of_stream() const { return (header_type & 0x04) != 0; }
};

// Pages in file order; stops at the first byte run that is not a whole page.
inline std::vector<ogg_page_info> read_ogg_pages(const std::vector<uint8_t>& file) {
  std::vector<ogg_page_info> pages;
  std::size_t at = 0;
  while (at + 27 <= file.size() && std::memcmp(&file[at], "OggS", 4) == 0) {
    const uint8_t segments = file[at + 26];
    if (at + 27 + segments > file.size()) break;
    std::size_t body_bytes = 0;
    for (uint8_t s = 0; s < segments; ++s) body_bytes += file[at + 27 + s];
    const std::size_t body_at = at + 27 + segments;
    if (body_at + body_bytes > file.size()) break;
    ogg_page_info page{at, file[at + 5], 0, {}};
    for (int i = 0; i < 4; ++i) page.sequence |= static_cast<uint32_t>(file[at + 18 + i]) << (8 * i);
    page.body.assign(file.begin() + static_cast<std::ptrdiff_t>(body_at),
                     file.begin() + static_cast<std::ptrdiff_t>(body_at + body_bytes));
    pages.push_back(std::move(page));
    at = body_at + body_bytes;
  }
  return pages;
}

// The identification header's nominal bitrate (bit/s); the first page holds that packet alone.
inline int32_t vorbis_nominal_bitrate(const std::vector<uint8_t>& file) {
  const auto pages = read_ogg_pages(file);
  if (pages.empty() || pages[0].body.size() < 30 || pages[0].body[0] != 1) return -1;
  const uint8_t* b = pages[0].body.data() + 20;
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

}  // namespace zintaro::test

#endif
