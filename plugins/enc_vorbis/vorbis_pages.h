// Moving the library's packets and pages into the output file.
#ifndef ZINTARO_ENC_VORBIS_PAGES_H
#define ZINTARO_ENC_VORBIS_PAGES_H

#include <cstdint>

#include "vorbis_state.h"

namespace zintaro::vorbis {

// The three header packets on pages of their own; 0, or -1 when a page was written short.
int32_t vorbis_writer_headers(vorbis_writer_state& state);

// Analyses every ready block and writes every finished page, stopping after the end-of-stream
// page. A short write returns at once; the next call goes on where this one stopped.
void vorbis_writer_drain(vorbis_writer_state& state);

}  // namespace zintaro::vorbis

#endif
