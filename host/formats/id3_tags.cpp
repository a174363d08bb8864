/*
 * Reads tags from an MP3 file held in memory, first from the ID3v2 tag at its start and then from
 * the ID3v1 block in its last 128 bytes. id3v2_tags walks the frames, undoes their flags and sends
 * each body to text_frame or comment_of, which both end in decoded_text. id3v1_tags uses the same
 * decoder on fixed fields. An empty or undecodable text counts as absent throughout, so the older
 * tag can still supply that field.
 */
#include "formats/id3_tags.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "formats/id3v2.h"
#include "formats/tag_fields.h"
#include "services/text_encoding.h"

namespace zhost {

namespace {

constexpr uint8_t TAG_UNSYNCHRONISED = 0x80;
constexpr uint8_t TAG_EXTENDED_HEADER = 0x40;
// Frame format flags: v2.3 and v2.4 differ.
constexpr uint16_t V3_COMPRESSED = 0x0080, V3_ENCRYPTED = 0x0040, V3_GROUPED = 0x0020;
constexpr uint16_t V4_GROUPED = 0x0040, V4_COMPRESSED = 0x0008, V4_ENCRYPTED = 0x0004, V4_UNSYNCHRONISED = 0x0002,
                   V4_LENGTH_GIVEN = 0x0001;

uint32_t big_endian(const uint8_t* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }
// Seven bits count in each byte: 00 00 02 01 is 2 x 128 + 1 = 257. The top bits must be clear, or
// they spill into the next byte's place.
uint32_t syncsafe(const uint8_t* p) { return uint32_t{p[0]} << 21 | uint32_t{p[1]} << 14 | uint32_t{p[2]} << 7 | p[3]; }

// Unsynchronisation put a 0x00 after every 0xFF; this takes them out again.
std::vector<uint8_t> resynchronised(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    out.push_back(data[i]);
    // Just one zero goes per 0xFF, and it is not looked at again: FF 00 00 becomes FF 00.
    if (data[i] == 0xFF && i + 1 < size && data[i + 1] == 0x00) ++i;
  }
  return out;
}

const char* encoding_name(uint8_t code) {
  switch (code) {
    case 0: return "ISO-8859-1";
    case 1: return "UTF-16";  // with a byte order mark
    case 2: return "UTF-16BE";
    case 3: return "UTF-8";
    default: return nullptr;
  }
}

// Where a text in the encoding ends: its terminator (two zero bytes on a pair boundary in
// UTF-16) or the end of the data.
size_t text_end(std::string_view bytes, uint8_t code) {
  const bool wide = code == 1 || code == 2;
  // Stepping by pairs matters: in 41 00 00 00, a little-endian "A" and its terminator, the end is
  // at 2, while a search at every byte would stop at 1 and cut the letter in half.
  for (size_t i = 0; i + (wide ? 1 : 0) < bytes.size(); i += wide ? 2 : 1)
    if (bytes[i] == '\0' && (!wide || bytes[i + 1] == '\0')) return i;
  return bytes.size();
}

size_t terminator_bytes(uint8_t code) { return code == 1 || code == 2 ? 2 : 1; }

std::optional<std::string> decoded_text(std::string_view bytes, uint8_t code) {
  const char* encoding = encoding_name(code);
  if (encoding == nullptr) return std::nullopt;
  std::optional<std::string> text = utf8_from_encoding(bytes.substr(0, text_end(bytes, code)), encoding);
  // Empty counts as missing, so that a blank frame does not block a later frame or the ID3v1
  // field.
  if (!text || text->empty()) return std::nullopt;
  return text;
}

// A text frame holds its encoding and the text (of several, separated by terminators, the first).
std::optional<std::string> text_frame(std::string_view body) {
  if (body.empty()) return std::nullopt;
  return decoded_text(body.substr(1), static_cast<uint8_t>(body[0]));
}

// A comment frame holds its encoding, a language, a description and then the text.
struct comment_frame {
  bool described = false;
  std::optional<std::string> text;
};
comment_frame comment_of(std::string_view body) {
  // One byte of encoding and three of language come before the description.
  if (body.size() < 4) return {};
  const uint8_t code = static_cast<uint8_t>(body[0]);
  std::string_view rest = body.substr(4);
  const size_t description = text_end(rest, code);
  comment_frame comment;
  comment.described = description != 0;
  // Without a terminator the description reaches the end of the data; the min keeps the prefix
  // within the view, and the text is then absent.
  rest.remove_prefix(std::min(rest.size(), description + terminator_bytes(code)));
  comment.text = decoded_text(rest, code);
  return comment;
}

// Points into the caller's tags, or is null for a frame that is not kept here. TYER and TDRC share
// the year, so whichever gives a text first wins.
std::optional<std::string>* tag_for_frame(writer_tags& tags, std::string_view id) {
  if (id == "TIT2") return &tags.title;
  if (id == "TPE1") return &tags.artist;
  if (id == "TALB") return &tags.album;
  if (id == "TYER" || id == "TDRC") return &tags.year;
  if (id == "TCON") return &tags.genre;
  if (id == "TRCK") return &tags.track;
  return nullptr;
}

writer_tags id3v2_tags(const std::vector<uint8_t>& file) {
  writer_tags tags;
  const size_t tag_bytes = id3v2_tag_bytes(file.data(), file.size());
  // A nonzero tag size also proves that the ten header bytes can be read.
  const uint8_t version = tag_bytes != 0 ? file[3] : 0;
  if (version != 3 && version != 4) return tags;
  const uint8_t flags = file[5];
  // The header's size leaves out the header itself, hence the 10; a file cut short ends the body
  // early.
  const size_t body_end = std::min(file.size(), size_t{10} + syncsafe(file.data() + 6));
  std::vector<uint8_t> body(file.begin() + 10, file.begin() + static_cast<long>(body_end));
  // In version 2.3 the whole body is unsynchronised, so it must be restored before any size in it
  // is used; version 2.4 marks this per frame and is handled below.
  if (version == 3 && (flags & TAG_UNSYNCHRONISED)) body = resynchronised(body.data(), body.size());
  size_t position = 0;
  if (flags & TAG_EXTENDED_HEADER) {
    if (body.size() < 4) return tags;
    // The size in version 2.3 leaves out its own four bytes, while in version 2.4 it covers the
    // whole extended header.
    position = version == 3 ? 4 + big_endian(body.data()) : syncsafe(body.data());
  }
  comment_frame comment;
  // A zero where an id should start is padding and ends the frames.
  while (position + 10 <= body.size() && body[position] != 0) {
    const uint8_t* header = body.data() + position;
    const std::string_view id(reinterpret_cast<const char*>(header), 4);
    // The two versions read the same bytes differently: 00 00 02 01 is 513 in 2.3 and 257 in 2.4.
    const size_t size = version == 3 ? big_endian(header + 4) : syncsafe(header + 4);
    const uint16_t format = static_cast<uint16_t>(header[8] << 8 | header[9]);
    position += 10;
    // A frame that claims more than is left ends the walk, and the tags found so far are kept.
    if (size > body.size() - position) break;
    std::vector<uint8_t> data(body.begin() + static_cast<long>(position),
                              body.begin() + static_cast<long>(position + size));
    // Moves on before the flags are tested, so that the continue statements below still reach the
    // next frame.
    position += size;
    if (version == 3) {
      if (format & (V3_COMPRESSED | V3_ENCRYPTED)) continue;
      if (format & V3_GROUPED) data.erase(data.begin(), data.begin() + std::min<size_t>(1, data.size()));
    } else {
      if (format & (V4_COMPRESSED | V4_ENCRYPTED)) continue;
      // The group byte and the four-byte length stand before the content, so a frame with both
      // loses five bytes; the min covers a frame shorter than that.
      const size_t skip = (format & V4_GROUPED ? 1 : 0) + (format & V4_LENGTH_GIVEN ? 4 : 0);
      data.erase(data.begin(), data.begin() + static_cast<long>(std::min(skip, data.size())));
      if (format & V4_UNSYNCHRONISED) data = resynchronised(data.data(), data.size());
    }
    const std::string_view frame(reinterpret_cast<const char*>(data.data()), data.size());
    if (std::optional<std::string>* tag = tag_for_frame(tags, id)) {
      if (!*tag) *tag = text_frame(frame);
    } else if (id == "COMM") {
      // The comment without a description is the user's; described ones are for programs.
      comment_frame found = comment_of(frame);
      // The first comment with text stays unless it is described and a later one is not.
      if (found.text && (!comment.text || (comment.described && !found.described))) comment = found;
    }
  }
  tags.comment = comment.text;
  return tags;
}

// ID3v1: the last 128 bytes, fixed fields of Latin-1 padded with zeros or blanks.
writer_tags id3v1_tags(const std::vector<uint8_t>& file) {
  writer_tags tags;
  if (file.size() < 128) return tags;
  const uint8_t* tag = file.data() + file.size() - 128;
  if (std::memcmp(tag, "TAG", 3) != 0) return tags;
  auto field = [&](size_t offset, size_t size) -> std::optional<std::string> {
    std::string_view bytes(reinterpret_cast<const char*>(tag + offset), size);
    // The field ends at its first zero, and then trailing blanks go, so a field of blanks only
    // becomes absent.
    bytes = bytes.substr(0, text_end(bytes, 0));
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return decoded_text(bytes, 0);
  };
  tags.title = field(3, 30);
  tags.artist = field(33, 30);
  tags.album = field(63, 30);
  tags.year = field(93, 4);
  // Version 1.1 keeps the track number in the comment's last byte behind a zero.
  const bool has_track = tag[125] == 0 && tag[126] != 0;
  // With a zero at 125 and a 7 at 126 the track is "7" and the comment keeps 28 bytes; otherwise
  // all 30 are comment.
  tags.comment = field(97, has_track ? 28 : 30);
  if (has_track) tags.track = std::to_string(tag[126]);
  // The genre stays a number in decimal text, and 0xFF means none was set.
  if (tag[127] != 0xFF) tags.genre = std::to_string(tag[127]);
  return tags;
}

}  // namespace

writer_tags id3_tags_of(const std::vector<uint8_t>& file) {
  writer_tags tags = id3v2_tags(file);
  fill_missing_tags(tags, id3v1_tags(file));
  return tags;
}

}  // namespace zhost
