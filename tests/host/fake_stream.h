// Streams in the fake decoder's test codec, and a reader of the calls it reports.
#ifndef ZHOST_TESTS_FAKE_STREAM_H
#define ZHOST_TESTS_FAKE_STREAM_H

#include <cstdint>
#include <string>
#include <vector>

#include "test_plugin/fake_format.h"

namespace fake {

inline void add_frame(std::vector<uint8_t>& out, char kind, uint8_t channels, uint8_t count, int8_t value) {
  const uint8_t frame[FAKE_FRAME_BYTES] = {'Z', 'T', 'F', static_cast<uint8_t>(kind), channels, count,
                                           static_cast<uint8_t>(value)};
  out.insert(out.end(), frame, frame + FAKE_FRAME_BYTES);
}

// An ID3v2.4 tag of `body` zero bytes (10 + body bytes in all).
inline void add_id3v2(std::vector<uint8_t>& out, uint32_t body) {
  const uint8_t header[10] = {'I', 'D', '3', 4, 0, 0, static_cast<uint8_t>((body >> 21) & 0x7F),
                              static_cast<uint8_t>((body >> 14) & 0x7F), static_cast<uint8_t>((body >> 7) & 0x7F),
                              static_cast<uint8_t>(body & 0x7F)};
  out.insert(out.end(), header, header + 10);
  out.insert(out.end(), body, 0);
}

// The name of each call ("dec_open", "dec_decode", ...) in the order reported.
inline std::vector<std::string> call_names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  for (const std::string& line : lines) names.push_back(line.substr(0, line.find(' ')));
  return names;
}

// The value of "key=" in a reported line, or "" when absent.
inline std::string field(const std::string& line, const std::string& key) {
  const size_t at = line.find(" " + key + "=");
  if (at == std::string::npos) return "";
  const size_t start = at + key.size() + 2;
  return line.substr(start, line.find(' ', start) - start);
}

}  // namespace fake

#endif
