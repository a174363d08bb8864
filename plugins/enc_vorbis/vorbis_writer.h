// The "OGGV" output module: Ogg Vorbis files through libvorbisenc and libogg.
#ifndef ZINTARO_ENC_VORBIS_WRITER_H
#define ZINTARO_ENC_VORBIS_WRITER_H

#include <cstdint>

#include "boundary/writer.h"

namespace zintaro::vorbis {

int32_t vorbis_writer_clear(aui* output);
void vorbis_writer_help();
int32_t vorbis_writer_reopen(aui* output);
void vorbis_writer_write(aui* output, const void* data, uint32_t bytes);
void vorbis_writer_close(aui* output);

int32_t vorbis_writer_open(aui* output);
// Releases everything without ending the stream: no page is written.
void vorbis_writer_cleanup(aui* output);

extern const output_module_table output_table;
extern const module_descriptor descriptor;

}  // namespace zintaro::vorbis

#endif
