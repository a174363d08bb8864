// Stands in for the gapless trimming until it lands: nothing is trimmed.
#include "mpeg_stream_state.h"

void gapless_frames_from_tag(mpeg_stream_state&, uint32_t, uint32_t) {}
void gapless_enlarge_frame_bytes(mpeg_stream_state&, stream_record&) {}
bool gapless_lookahead_wait(const mpeg_stream_state&, const stream_record&, bool) { return false; }
void gapless_trim_output(mpeg_stream_state&, audio_record&) {}
