// Private state of one open MP3 output, zero-filled at open and freed by the close.
#ifndef ZINTARO_ENC_LAYER3_STATE_H
#define ZINTARO_ENC_LAYER3_STATE_H

#include <lame.h>

#include <cstdint>

#include "boundary/host_services.h"

namespace zintaro::layer3 {

inline constexpr uint32_t LAYER3_BLOCK_SAMPLES = 576;
// The library's worst case for one block of 576 samples is 1.25 x 576 + 7200 bytes.
inline constexpr uint32_t LAYER3_MP3_BUFFER_BYTES = 2 * LAYER3_BLOCK_SAMPLES + 7200;
inline constexpr uint32_t LAYER3_CHANNEL_BUFFER_SAMPLES = 3 * LAYER3_BLOCK_SAMPLES;

// The output file as the info-tag rewrite reaches it: the player's services and the handle.
struct mp3_file_callbacks {
  int32_t (*mp3_file_read)(host_handle handle, void* buffer, uint32_t count);
  int32_t (*mp3_file_write)(host_handle handle, const void* buffer, uint32_t count);
  int32_t (*mp3_file_seek)(host_handle handle, int32_t offset, int32_t origin);
  int32_t (*mp3_file_tell)(host_handle handle);
  host_handle handle;
};

struct layer3_writer_state {
  lame_global_flags* encoder;
  host_handle file_handle;
  uint32_t channels;         // after the cap: 1 or 2
  uint32_t block_samples;    // samples per channel of one block
  uint32_t mp3_buffer_size;  // layer3_buffer_size.h
  float** channel_buffers;   // `channels` buffers of LAYER3_CHANNEL_BUFFER_SAMPLES floats
  uint8_t* mp3_buffer;
  mp3_file_callbacks file_callbacks;
  // The library refused a call: its state is no longer sound, so it gets no further samples,
  // no flush and no tag rewrite for this file.
  bool encoder_failed;
};

}  // namespace zintaro::layer3

#endif
