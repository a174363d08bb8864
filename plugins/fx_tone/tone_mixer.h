// The three mixer functions of fx_tone: bass ("MxToneBass"), treble ("MxToneHigh") and a
// loudness switch ("MxToneLoud"). Only the bass table carries initialisation and block
// processing, so one equaliser, owned by the deliverable, serves all three controls.
#ifndef ZINTARO_FX_TONE_TONE_MIXER_H
#define ZINTARO_FX_TONE_TONE_MIXER_H

#include <cstdint>

#include "boundary/mixer.h"

namespace zintaro::tone {

inline constexpr int32_t TONE_BAND_COUNT = 11;
inline constexpr int32_t TONE_WINDOW_BITS = 14;
inline constexpr uint32_t TONE_STARTUP_SKIP = 8192;  // samples per channel dropped after a rebuild
inline constexpr uint8_t MIXER_STATUS_INIT_CLEARS = 0x20;

// Init types of mixer_init.
inline constexpr uint32_t TONE_INIT_CREATE = 0;
inline constexpr uint32_t TONE_INIT_FORMAT = 1;  // rebuild only when rate or channels changed
inline constexpr uint32_t TONE_INIT_REBUILD = 2;
inline constexpr uint32_t TONE_INIT_CLEAR = 4;
inline constexpr uint32_t TONE_INIT_DESTROY = 16;
inline constexpr uint32_t TONE_INIT_CLEAR_TOO = 32;

extern const mixer_module_table tone_bass_table;
extern const mixer_module_table tone_treble_table;
extern const mixer_module_table tone_loudness_table;

int32_t tone_init(mixer_info* info, uint32_t type);
void tone_process_int(mixer_info* info);
void tone_process_float(mixer_info* info);
int32_t tone_bass_is_active(mixer_info* info);
int32_t tone_treble_is_active(mixer_info* info);
void tone_bass_set_value(mixer_info* info, int32_t mode, int32_t value);
void tone_treble_set_value(mixer_info* info, int32_t mode, int32_t value);
void tone_loudness_set_value(mixer_info* info, int32_t mode, int32_t value);

// The rules behind the functions, exposed for the tests.
int32_t step_mixer_value(const mixer_module_table& table, int32_t current, int32_t mode, int32_t value);
// The eleven band settings (0 .. 100, centre 50) for bass and treble.
void tone_band_settings(int32_t bass, int32_t treble, int32_t settings[TONE_BAND_COUNT]);
// Linear gain of a setting: v/50 up to 50, then 0 to +12 dB for 50 to 100.
double tone_setting_gain(int32_t setting);
// Samples per channel the start-up skip still drops; whether an equaliser exists.
uint32_t tone_startup_skip();
bool tone_has_equalizer();

}  // namespace zintaro::tone

#endif
