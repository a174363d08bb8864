#include <algorithm>
#include "vorbis_options.h"

namespace zintaro::vorbis {

int32_t oggv_br = 0;
float oggv_enq = -9.0f;
int32_t oggv_ccp = 0;
int32_t oggv_cbr = 0;
float oggv_lpf = 0.0f;
int32_t oggv_tn8 = 0;
const char* oggv_tecp = nullptr;

const option_row option_table[] = {
    {"oggv_br", OPTION_TAKES_ARG | OPTION_ARG_INT, &oggv_br, 0, nullptr},
    {"oggv_enq", OPTION_TAKES_ARG | OPTION_ARG_FLOAT, &oggv_enq, 0, nullptr},
    {"oggv_ccp", 0, &oggv_ccp, 1, nullptr},
    {"oggv_cbr", 0, &oggv_cbr, 1, nullptr},
    {"oggv_lpf", OPTION_TAKES_ARG | OPTION_ARG_FLOAT, &oggv_lpf, 0, nullptr},
    {"oggv_tn8", 0, &oggv_tn8, 1, nullptr},
    // Naming a code page also turns the conversion back on.
    {"oggv_tecp", OPTION_TAKES_ARG | OPTION_ARG_TO_EXTRA | OPTION_ARG_STRING, &oggv_tn8, 0, &oggv_tecp},
    {nullptr, 0, nullptr, 0, nullptr},
};

namespace {
bool bitrate_normalised = false;
}  // namespace

void vorbis_bitrate_normalise() {
  if (bitrate_normalised) return;
  bitrate_normalised = true;
  // An absurd option value saturates instead of wrapping to a plausible bitrate, so that the
  // library refuses it at the mode set-up.
  const int64_t bits = static_cast<int64_t>(oggv_br) * 1000;
  const int64_t saturated = std::clamp<int64_t>(bits, INT32_MIN, INT32_MAX);
  oggv_br = oggv_br != 0 ? static_cast<int32_t>(saturated) : 128000;
}

}  // namespace zintaro::vorbis
