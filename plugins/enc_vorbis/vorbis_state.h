// Private state of one open Ogg Vorbis output, zero-filled at open so that clearing a library
// object that was never initialised is harmless.
#ifndef ZINTARO_ENC_VORBIS_STATE_H
#define ZINTARO_ENC_VORBIS_STATE_H

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include "boundary/host_services.h"

namespace zintaro::vorbis {

struct vorbis_writer_state {
  host_handle file_handle;
  ogg_stream_state stream;
  ogg_page page;
  ogg_packet packet;
  vorbis_info info;
  vorbis_comment comment;
  vorbis_dsp_state dsp;
  vorbis_block block;
  // The library must be told of the end exactly once: a second end makes it emit pages
  // behind the end-of-stream page.
  bool stream_ended;
  bool end_page_written;
};

}  // namespace zintaro::vorbis

#endif
