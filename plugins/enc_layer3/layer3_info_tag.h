// The rewrite of the Xing/Info and LAME tag frame at the end of a file: the library's finished
// frame goes over the placeholder that it emitted ahead of the first audio frame, reached only
// through the player's file services.
#ifndef ZINTARO_ENC_LAYER3_INFO_TAG_H
#define ZINTARO_ENC_LAYER3_INFO_TAG_H

#include <lame.h>

#include <cstdint>

#include "layer3_state.h"

namespace zintaro::layer3 {

inline constexpr uint32_t INFO_FRAME_BUFFER_BYTES = 2880;

// The four file functions over the player's services, for the given handle.
mp3_file_callbacks mp3_file_callbacks_for(host_handle handle);

// Does nothing when the encoder writes no tag frame, there is no file, or the first seek fails.
void mp3_tags_via_host(lame_global_flags* encoder, const mp3_file_callbacks& callbacks);

// 0 when the frame was written over the placeholder; -1 when nothing (or not all of it) was.
int32_t mp3_put_vbr_tag(lame_global_flags* encoder, const mp3_file_callbacks& callbacks);

// Bytes of an ID3v2 tag whose 10-byte header is given (header included), or 0 when it is none.
uint32_t mp3_id3v2_size(const uint8_t* header);

}  // namespace zintaro::layer3

#endif
