#include "hybrid_sink.h"

#include "common/writer_services.h"
#include "hybrid_state.h"

namespace zintaro::hybrid {

int wv_block_output(void* id, void* data, int32_t bytes) {
  auto* sink = static_cast<wv_block_sink*>(id);
  if (sink == nullptr || sink->error != 0) return 0;
  if (sink->file_handle == 0 || data == nullptr || bytes <= 0) return 1;
  const auto count = static_cast<uint32_t>(bytes);
  // A short write is as bad as none: a block cut anywhere makes the rest of the file unreadable,
  // and the close must not rewrite a first block that is not whole on disk.
  if (!writer_write_all(sink->file_handle, data, count)) {
    sink->error = 1;
    return 0;
  }
  sink->bytes_written += count;
  if (sink->first_block_size == 0) sink->first_block_size = count;
  return 1;
}

}  // namespace zintaro::hybrid
