// The AAC writer's option variables. The player fills them from its command line by the option
// table; they live for the deliverable's life and keep what the writer changed.
#ifndef ZINTARO_ENC_ADTS_OPTIONS_H
#define ZINTARO_ENC_ADTS_OPTIONS_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::adts {

extern int32_t faac_qq;         // quantiser quality, used when 1 or more
extern int32_t faac_br;         // total bitrate: kbit/s until the first out_clear, bit/s after it; 0 not given
extern int32_t faac_co;         // cut-off in Hz: above 0 that, 0 half the rate, below 0 the library's own
extern int32_t faac_raw;        // 1 ADTS frames, 0 raw frames
extern const char* faac_obj;    // object type name, null: LC
extern int32_t faac_tns;        // temporal noise shaping
extern int32_t faac_nms;        // mid/side coding allowed

extern const option_row option_table[];

// Once in the deliverable's life: faac_br from kbit/s to bit/s.
void aac_bitrate_scale_once();

}  // namespace zintaro::adts

#endif
