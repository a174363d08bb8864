// Leading ID3v2 tags, as the player's own file parser finds them before it hands the stream
// to a decoder.
#ifndef ZHOST_ID3V2_H
#define ZHOST_ID3V2_H

#include <cstddef>
#include <cstdint>

namespace zhost {

// Size of one ID3v2 tag at `data` (header, body and footer), or 0 when none starts there.
size_t id3v2_tag_bytes(const uint8_t* data, size_t size);
// Bytes of all consecutive ID3v2 tags at the start, at most `size`: the stream starts there.
size_t leading_id3v2_bytes(const uint8_t* data, size_t size);

}  // namespace zhost

#endif
