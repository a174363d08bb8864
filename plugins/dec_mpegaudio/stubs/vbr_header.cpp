// Stands in for the VBR header reader until it lands: no header is ever found.
#include "mpeg_stream_state.h"

int32_t parse_vbr_header(mpeg_stream_state&, stream_record&) { return 0; }
void apply_vbr_bitrate(mpeg_stream_state&, audio_record&) {}
