// The Ogg Vorbis writer's option variables. The player fills them from its command line by
// the option table; they live for the deliverable's life and keep what the writer changed.
#ifndef ZINTARO_ENC_VORBIS_OPTIONS_H
#define ZINTARO_ENC_VORBIS_OPTIONS_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::vorbis {

extern int32_t oggv_br;             // kbit/s until the first open, bit/s after it
extern float oggv_enq;              // quality 0.0 to 1.0 selects quality mode
extern int32_t oggv_ccp;            // channel-coupling switch
extern int32_t oggv_cbr;            // keep the library's bitrate management
extern float oggv_lpf;              // lowpass in kHz, 0: the library's own
extern int32_t oggv_tn8;            // tags go in unconverted
extern const char* oggv_tecp;       // code-page name of the tag texts, null: the default page

extern const option_row option_table[];

// Once in the deliverable's life: kbit/s to bit/s, 128000 when no bitrate was given.
void vorbis_bitrate_normalise();

}  // namespace zintaro::vorbis

#endif
