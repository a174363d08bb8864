// Numbered output names, "NN. Artist - Title" in the source's directory: the FLAC writer's
// naming, and the stand-in's forecast of it. The counter starts again at 1 for each new
// directory and runs on while its state lives.
#ifndef ZINTARO_COMMON_NUMBERED_NAME_H
#define ZINTARO_COMMON_NUMBERED_NAME_H

#include <cstdint>

#include "boundary/writer.h"
#include "common/writer_name.h"

namespace zintaro {

struct numbered_name_state {
  uint32_t counter = 0;
  char last_directory[WRITER_NAME_BYTES] = {};
};

// The name for the entry (without extension), counting on. False when a part does not fit its
// 300-byte buffer; the output is then refused rather than cut.
bool compose_numbered_name(const pei& entry, numbered_name_state& state, writer_name& name);

}  // namespace zintaro

#endif
