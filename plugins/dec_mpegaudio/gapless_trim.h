// Gapless trimming helpers beyond the module glue's hooks.
#pragma once

#include <cstdint>

#include "mpeg_stream_state.h"

// Whole frames buffered after the current one (frame_length bytes at the read position), at
// most `limit`, or MODULE_ERR_STREAM after 14336 bytes without a header. Moves nothing.
int32_t count_buffered_frames(const mpeg_stream_state& state, uint32_t limit);

// While the player still supplies input, decoding waits until the frame to be decoded is
// followed by enough whole frames for the end trimming to tell the last frame with audio.
bool gapless_lookahead_wait(const mpeg_stream_state& state, const stream_record& stream, bool took_input);
