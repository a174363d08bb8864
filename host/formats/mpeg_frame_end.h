// Where the MPEG audio frames of a file end, as the player's own file parser finds it: what
// follows the last frame (a trailing tag, cover art) is not audio.
#ifndef ZHOST_MPEG_FRAME_END_H
#define ZHOST_MPEG_FRAME_END_H

#include <cstddef>
#include <cstdint>

namespace zhost {

// Bytes after the last MPEG audio frame of data[start, size), or 0 when it holds no frame.
size_t bytes_after_mpeg_frames(const uint8_t* data, size_t size, size_t start);

}  // namespace zhost

#endif
