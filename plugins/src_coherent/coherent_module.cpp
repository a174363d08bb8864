/*
 * Binds the infile and decoder functions into the tables that the two module entries hand to the
 * player. Both sides meet in COHERENT_CODEC_ID: coherent_src_open writes it into the stream, and
 * the decoder's table lists it.
 */
#include "coherent_module.h"

const infile_module_table coherent_src_table = {
    COHERENT_IN_FLAGS, nullptr, nullptr, coherent_src_open, coherent_src_close, coherent_src_read, coherent_src_seek,
    nullptr, nullptr, nullptr, nullptr, {"DTS", nullptr},
};

// The initialisers are positional, so a null must hold the place of each unused slot.
const decoder_module_table coherent_dec_table = {
    nullptr, nullptr, nullptr, nullptr, coherent_dec_open, coherent_dec_close, nullptr,
    coherent_dec_first_frame, coherent_dec_decode, coherent_dec_clear, nullptr, nullptr,
    32768, 4096, {{COHERENT_CODEC_ID, "DTS"}, {0, nullptr}, {0, nullptr}, {0, nullptr}},
};

const module_entry coherent_src_entry = {MODULE_TYPE_INFILE, 0, "SrcCoherent", MODULE_VERSION_INFILE,
                                         &coherent_src_table};
const module_entry coherent_dec_entry = {MODULE_TYPE_DECODER, 0, "DecCoherent", MODULE_VERSION_DECODER,
                                         &coherent_dec_table};
