// Private state of one open WavPack output, zero-filled at open and hung from the aui.
#ifndef ZINTARO_ENC_HYBRID_STATE_H
#define ZINTARO_ENC_HYBRID_STATE_H

#include <wavpack/wavpack.h>

#include <cstdint>

#include "boundary/host_services.h"
#include "common/md5.h"

namespace zintaro::hybrid {

// Where the library's blocks go: the output file, with the size of the first block kept for
// the sample-count rewrite at close. A failed write latches `error` and refuses every later block.
struct wv_block_sink {
  uint32_t bytes_written;
  uint32_t first_block_size;  // 0 until the first block is written
  host_handle file_handle;
  int32_t error;
};

struct hybrid_writer_state {
  WavpackContext* wavpack;
  int32_t* samples;           // the converted samples handed to the library
  uint32_t sample_capacity;   // entries `samples` holds; it only grows
  WavpackConfig config;
  wv_block_sink sink;
  md5_context md5;
};

#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(hybrid_writer_state) == 196, "the 32-bit state record is 196 bytes");
#endif

}  // namespace zintaro::hybrid

#endif
