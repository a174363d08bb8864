// The stream's input: a byte buffer whose window of 2 x input_buffer_size bytes slides over a
// store twice as large. When an append finds too little room behind the data, the window moves
// up to the first unread byte instead of the bytes moving down; they move only when the window
// would leave the store. The buffer's positions, its room and what an append takes are those of
// a buffer of the window's size that compacts, but in steady state, with the player's block
// offered at every call and about one frame read, each byte is moved at most once more instead
// of at every call.
#pragma once

#include <cstdint>

#include "common/byte_buffer.h"

struct mpeg_stream_state;

bool input_store_create(mpeg_stream_state& state);  // false when an allocation fails
void input_store_destroy(mpeg_stream_state& state);
// byte_buffer_put on the stream's input: the bytes taken.
uint32_t input_store_put(mpeg_stream_state& state, const void* source, uint32_t n);
