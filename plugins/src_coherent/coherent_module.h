// The two modules of src_coherent: the infile "SrcCoherent", which marks the player's stream
// as DTS and moves raw file bytes into it, and the decoder "DecCoherent", which finds frames
// in those bytes and decodes them with libdca (or passes them through).
#ifndef SRC_COHERENT_COHERENT_MODULE_H
#define SRC_COHERENT_COHERENT_MODULE_H

#include "boundary/decoder.h"
#include "boundary/infile.h"
#include "boundary/module.h"

inline constexpr uint32_t COHERENT_CODEC_ID = 0x2001;
inline constexpr uint32_t COHERENT_IN_FLAGS = 0x04050000;

int32_t coherent_src_open(const filecb_table* files, filecb_handle handle, const char* name, infile_info* info,
                          uint32_t);
void coherent_src_close(const filecb_table* files, filecb_handle handle, infile_info* info);
int32_t coherent_src_read(const filecb_table* files, filecb_handle handle, infile_info* info);
int32_t coherent_src_seek(const filecb_table* files, filecb_handle handle, infile_info* info, int32_t frame);

int32_t coherent_dec_open(audio_record* audio, stream_record* stream);
void coherent_dec_close(audio_record* audio);
int32_t coherent_dec_first_frame(audio_record* audio, stream_record* stream);
int32_t coherent_dec_decode(audio_record* audio, stream_record* stream);
void coherent_dec_clear(audio_record* audio, uint32_t flags);

extern const infile_module_table coherent_src_table;
extern const decoder_module_table coherent_dec_table;
extern const module_entry coherent_src_entry;
extern const module_entry coherent_dec_entry;

#endif
