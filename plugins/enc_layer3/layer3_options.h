// The MP3 writer's option variables. The player fills them from its command line by the option
// table; they live for the deliverable's life and keep what the writer changed (the quality
// clamp, the ID3 switches turned on by the player's tag request).
#ifndef ZINTARO_ENC_LAYER3_OPTIONS_H
#define ZINTARO_ENC_LAYER3_OPTIONS_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::layer3 {

extern int32_t lame_b;            // bitrate in kbit/s (constant, or the mean of -lame_abr); 0: the library's
extern int32_t lame_q;            // quality 0..9; -1: the library's
extern int32_t layer3_vbr_mode;   // 0 constant bitrate, 2 vbr_rh (-lame_v), 3 vbr_abr (-lame_abr)
extern int32_t lame_m;            // channel mode 0..3; -1: the library's
extern int32_t lame_id3v1;        // write an ID3v1 tag at the end
extern int32_t lame_id3v2;        // write an ID3v2 tag at the start

extern const option_row option_table[];

}  // namespace zintaro::layer3

#endif
