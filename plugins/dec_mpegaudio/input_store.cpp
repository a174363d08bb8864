#include "input_store.h"

#include "common/mem.h"
#include "mpeg_stream_state.h"

namespace {

constexpr uint32_t window_bytes = 2 * input_buffer_size;
constexpr uint32_t store_bytes = 2 * window_bytes;

// What byte_buffer_compact does without realigning, done by moving the window where it can.
void slide_window(mpeg_stream_state& state) {
  byte_buffer& b = *state.input;
  if (b.bit_pos >= b.bit_end) {
    b.data = state.input_store;
    b.bit_pos = 0;
    b.bit_end = 0;
    return;
  }
  const uint32_t first = b.bit_pos / 8;
  uint8_t* from = b.data + first;
  if (from + window_bytes > state.input_store + store_bytes) {
    mem_copy(state.input_store, from, (b.bit_end + 7) / 8 - first);
    from = state.input_store;
  }
  b.data = from;
  b.bit_pos -= first * 8;
  b.bit_end -= first * 8;
}

}  // namespace

bool input_store_create(mpeg_stream_state& state) {
  state.input_store = static_cast<uint8_t*>(mem_calloc(store_bytes, 1));
  state.input = static_cast<byte_buffer*>(mem_calloc(1, sizeof(byte_buffer)));
  if (state.input_store == nullptr || state.input == nullptr) return false;
  byte_buffer_init(state.input, state.input_store, window_bytes);
  byte_buffer_reset(state.input);
  return true;
}

void input_store_destroy(mpeg_stream_state& state) {
  mem_free(state.input);
  mem_free(state.input_store);
}

uint32_t input_store_put(mpeg_stream_state& state, const void* source, uint32_t n) {
  byte_buffer& b = *state.input;
  // After the slide the first unread byte is byte 0 of the window, so the buffer's own
  // compaction, should it still find too little room, has nothing to move.
  if (n != 0 && b.capacity - b.bit_end / 8 < n) slide_window(state);
  return byte_buffer_put(&b, source, n);
}
