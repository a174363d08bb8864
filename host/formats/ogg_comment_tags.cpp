/*
 * Walks the comment packet from front to back through a string_view that shrinks as it is read:
 * take_length eats a length, the caller then cuts off that many bytes, and tag_for_key picks the
 * field that a key fills. Data that ends early stops the walk, and the tags found up to then are
 * returned.
 */
#include "formats/ogg_comment_tags.h"

#include <strings.h>

#include <cstring>
#include <string_view>

#include "formats/ogg_packets.h"

namespace zhost {

namespace {

// A little-endian length, or nothing when the packet ends first.
bool take_length(std::string_view& packet, uint32_t& length) {
  if (packet.size() < 4) return false;
  const auto* p = reinterpret_cast<const uint8_t*>(packet.data());
  length = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
  packet.remove_prefix(4);
  // Checked against what is left behind the four length bytes, so that after a true result the
  // caller can remove that many bytes.
  return length <= packet.size();
}

std::optional<std::string>* tag_for_key(writer_tags& tags, std::string_view key) {
  const struct {
    const char* key;
    std::optional<std::string> writer_tags::*tag;
  } keys[] = {{"TITLE", &writer_tags::title},   {"ARTIST", &writer_tags::artist}, {"AUTHOR", &writer_tags::artist},
              {"ALBUM", &writer_tags::album},   {"DATE", &writer_tags::year},
              {"COMMENT", &writer_tags::comment}, {"DESCRIPTION", &writer_tags::comment},
              {"GENRE", &writer_tags::genre},   {"TRACKNUMBER", &writer_tags::track}};
  for (const auto& entry : keys)
    if (key.size() == std::strlen(entry.key) && ::strncasecmp(key.data(), entry.key, key.size()) == 0)
      return &(tags.*entry.tag);
  return nullptr;
}

}  // namespace

writer_tags ogg_comment_tags(const std::vector<uint8_t>& file) {
  writer_tags tags;
  const ogg_packets parsed = read_ogg_packets(file);
  if (parsed.packets.size() < 2) return tags;
  const std::vector<uint8_t>& bytes = parsed.packets[1].bytes;
  std::string_view packet(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (packet.starts_with("OpusTags")) packet.remove_prefix(8);
  uint32_t vendor, count;
  if (!take_length(packet, vendor)) return tags;
  packet.remove_prefix(vendor);
  if (packet.size() < 4) return tags;
  // The result is ignored because count is a number of entries, not of bytes. The size check above
  // ensures that it gets read, and a count larger than the packet can hold ends at the break
  // below.
  take_length(packet, count);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t length;
    if (!take_length(packet, length)) break;
    const std::string_view entry = packet.substr(0, length);
    packet.remove_prefix(length);
    const size_t equals = entry.find('=');
    // "TITLE=" with nothing behind it is skipped, so a later TITLE can still fill the field.
    if (equals == std::string_view::npos || equals + 1 == entry.size()) continue;
    std::optional<std::string>* tag = tag_for_key(tags, entry.substr(0, equals));
    // The first entry to reach a field keeps it: after "ARTIST=A" a later "AUTHOR=B" is dropped.
    if (tag != nullptr && !*tag) *tag = std::string(entry.substr(equals + 1));
  }
  return tags;
}

}  // namespace zhost
