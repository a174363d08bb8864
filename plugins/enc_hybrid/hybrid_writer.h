// The "WAVP" output module: WavPack files, lossless or hybrid, through libwavpack. It takes the
// PCM in the form the player has (integers of 1 to 4 bytes, or floats at full scale 1.0).
#ifndef ZINTARO_ENC_HYBRID_WRITER_H
#define ZINTARO_ENC_HYBRID_WRITER_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::hybrid {

int32_t hybrid_writer_clear(aui* output);
void hybrid_writer_help();
int32_t hybrid_writer_reopen(aui* output);
int32_t hybrid_writer_open(aui* output);
void hybrid_writer_write(aui* output, const void* data, uint32_t bytes);
void hybrid_writer_close(aui* output);

extern const output_module_table output_table;
extern const module_descriptor descriptor;

}  // namespace zintaro::hybrid

#endif
