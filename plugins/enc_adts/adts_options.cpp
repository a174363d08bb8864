/*
 * Holds the AAC option variables with their defaults, the table that ties option names to them,
 * and the one-time bitrate scaling.
 */
#include "adts_options.h"

#include <algorithm>

namespace zintaro::adts {

int32_t faac_qq = 0;
int32_t faac_br = 0;
int32_t faac_co = -1;
int32_t faac_raw = 1;
const char* faac_obj = nullptr;
int32_t faac_tns = 0;
int32_t faac_nms = 1;

// The fourth column is the value a switch without an argument stores: faac_tns turns on with 1,
// while faac_raw and faac_nms store 0 over a default of 1.
const option_row option_table[] = {
    {"faac_qq", OPTION_TAKES_ARG | OPTION_ARG_INT, &faac_qq, 0, nullptr},
    {"faac_br", OPTION_TAKES_ARG | OPTION_ARG_INT, &faac_br, 0, nullptr},
    {"faac_co", OPTION_TAKES_ARG | OPTION_ARG_INT, &faac_co, 0, nullptr},
    {"faac_raw", 0, &faac_raw, 0, nullptr},
    {"faac_obj", OPTION_TAKES_ARG | OPTION_ARG_STRING, &faac_obj, 0, nullptr},
    {"faac_tns", 0, &faac_tns, 1, nullptr},
    {"faac_nms", 0, &faac_nms, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
};

namespace {
bool aac_bitrate_scaled = false;
}  // namespace

void aac_bitrate_scale_once() {
  if (aac_bitrate_scaled) return;
  // Set before scaling, so a later clear cannot turn 128000 into 128000000.
  aac_bitrate_scaled = true;
  // An absurd option value saturates instead of overflowing the signed word.
  const int64_t bits = static_cast<int64_t>(faac_br) * 1000;
  // 128 becomes 128000; 3000000 would give 3000000000 and is held at 2147483647.
  faac_br = static_cast<int32_t>(std::clamp<int64_t>(bits, INT32_MIN, INT32_MAX));
}

}  // namespace zintaro::adts
