/*
 * Holds the WavPack option variables and their table, and brings the values into range once,
 * before the first open copies them into the library's configuration.
 */
#include "hybrid_options.h"

namespace zintaro::hybrid {

int32_t wv_flags = 0;
float wv_b = 0.0f;
int32_t wv_x = 0;
int32_t wv_options_done = 0;

const option_row option_table[] = {
    {"wv_b", OPTION_OR_VALUE | OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_FLOAT, &wv_flags, WV_FLAG_HYBRID,
     &wv_b},
    {"wv_f", OPTION_OR_VALUE, &wv_flags, WV_FLAG_FAST, nullptr},
    {"wv_h", OPTION_OR_VALUE, &wv_flags, WV_FLAG_HIGH, nullptr},
    {"wv_m", OPTION_OR_VALUE, &wv_flags, WV_FLAG_MD5, nullptr},
    {"wv_x", OPTION_OR_VALUE | OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_INT, &wv_flags, WV_FLAG_EXTRA,
     &wv_x},
    {nullptr, 0, nullptr, 0, nullptr},
};

void wv_options_finish() {
  // The adjusted values stay in the globals, so later opens reuse them.
  if (wv_options_done != 0) return;
  wv_options_done = 1;
  if ((wv_flags & WV_FLAG_HYBRID) != 0) {
    if (wv_b < 2.0f) wv_b = 2.0f;
    if (wv_b > 9600.0f) wv_b = 9600.0f;
    // Tested after the clamp: 23.9 stays bits per sample, while 24 or 320 is marked as kbit/s.
    if (wv_b >= 24.0f) wv_flags |= WV_FLAG_BITRATE_KBPS;
  }
  if ((wv_flags & WV_FLAG_EXTRA) != 0) {
    // A negative level turns into a huge unsigned number, so -1 also becomes 6.
    if (static_cast<uint32_t>(wv_x) > 6) wv_x = 6;
    if (wv_x == 0) wv_flags &= ~WV_FLAG_EXTRA;
  }
}

}  // namespace zintaro::hybrid
