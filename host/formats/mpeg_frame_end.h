// Where the MPEG audio frames of a file end, as the player's own file parser finds it: what
// follows the last frame (a trailing tag, cover art) is not audio.
#ifndef ZHOST_MPEG_FRAME_END_H
#define ZHOST_MPEG_FRAME_END_H

#include <cstddef>
#include <cstdint>

namespace zhost {

// Bytes after the last MPEG audio frame of data[start, size), or 0 when it holds no frame.
size_t bytes_after_mpeg_frames(const uint8_t* data, size_t size, size_t start);

// Sample frames of the MPEG audio frame whose header starts data[0, size): 384 (layer I), 1152
// (layer II, and III of MPEG-1) or 576 (layer III of MPEG-2 and 2.5); 0 when no header starts there.
uint32_t mpeg_frame_samples(const uint8_t* data, size_t size);
// True when the frame at data[0, size) is an encoder's tag frame ("Xing" or "Info" after its
// side information), which holds no audio.
bool is_mpeg_tag_frame(const uint8_t* data, size_t size);

}  // namespace zhost

#endif
