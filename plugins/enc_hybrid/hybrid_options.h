// The WavPack writer's option variables. The player fills them from its command line by the
// option table (every row ORs its value into wv_flags); they live for the deliverable's life and
// keep what the once-only pass changed in them.
#ifndef ZINTARO_ENC_HYBRID_OPTIONS_H
#define ZINTARO_ENC_HYBRID_OPTIONS_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::hybrid {

// libwavpack's configuration flags that the options set.
inline constexpr int32_t WV_FLAG_HYBRID = 0x8;
inline constexpr int32_t WV_FLAG_FAST = 0x600;
inline constexpr int32_t WV_FLAG_HIGH = 0x1800;
inline constexpr int32_t WV_FLAG_BITRATE_KBPS = 0x2000;
inline constexpr int32_t WV_FLAG_EXTRA = 0x2000000;
inline constexpr int32_t WV_FLAG_MD5 = 0x8000000;

extern int32_t wv_flags;  // handed to the library as its configuration flags
extern float wv_b;        // hybrid bit rate: bits per sample below 24, else kbit/s
extern int32_t wv_x;      // extra-processing level 1 to 6
extern int32_t wv_options_done;

extern const option_row option_table[];

// Once in the deliverable's life: clamps wv_b to 2.0..9600.0 and marks 24 or more as kbit/s;
// clamps wv_x to 6 (compared unsigned) and turns extra mode off for a level of 0.
void wv_options_finish();

}  // namespace zintaro::hybrid

#endif
