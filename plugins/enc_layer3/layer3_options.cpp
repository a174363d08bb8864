/*
 * Defines the MP3 writer's settings and the table that ties each switch to the variable it sets.
 */
#include "layer3_options.h"

namespace zintaro::layer3 {

int32_t lame_b = 0;
// Unset is -1 because 0 is itself a valid quality.
int32_t lame_q = -1;
int32_t layer3_vbr_mode = 0;
int32_t lame_m = -1;
int32_t lame_id3v1 = 0;
int32_t lame_id3v2 = 0;

// With "-lame_abr 160", layer3_vbr_mode gets 3 and lame_b gets 160.
const option_row option_table[] = {
    {"lame_b", OPTION_TAKES_ARG | OPTION_ARG_INT, &lame_b, 0, nullptr},
    {"lame_q", OPTION_TAKES_ARG | OPTION_ARG_INT, &lame_q, 0, nullptr},
    {"lame_v", 0, &layer3_vbr_mode, 2, nullptr},
    // The mean bitrate goes where the constant one would.
    {"lame_abr", OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_INT, &layer3_vbr_mode, 3, &lame_b},
    {"lame_m", OPTION_TAKES_ARG | OPTION_ARG_INT, &lame_m, 0, nullptr},
    {"lame_id3v1", 0, &lame_id3v1, 1, nullptr},
    {"lame_id3v2", 0, &lame_id3v2, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
};

}  // namespace zintaro::layer3
