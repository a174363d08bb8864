/*
 * Fills the decoder table by position, so the order must match decoder_module_table; null marks an
 * empty slot or an unused codec entry.
 */
#include "mpegaudio_module.h"

const decoder_module_table mpegaudio_table = {
    nullptr, nullptr, mpegaudio_deinit, nullptr, mpegaudio_open, mpegaudio_close, nullptr,
    mpegaudio_first_frame, mpegaudio_decode, mpegaudio_clear, mpegaudio_set_analyzer, mpegaudio_set_equalizer,
    1792, 1152, {{0x50, "MP2"}, {0x55, "MP3"}, {0, nullptr}, {0, nullptr}},
};

const module_entry mpegaudio_module_entry = {MODULE_TYPE_DECODER, 0, "DecMpegAudio", MODULE_VERSION_DECODER,
                                             &mpegaudio_table};
