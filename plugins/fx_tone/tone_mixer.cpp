/*
 * Turns the bass and treble values of the mixer record into eleven band gains and runs the audio
 * blocks through one shared equaliser. Control changes only redesign the filter, while a format
 * change or a rebuild also clears the buffered audio and starts a skip that drops the first
 * blocks. The create init has to come before the format init: a rebuild without an equaliser still
 * records the format, and a later format init with the same values would then build nothing.
 */
#include "tone_mixer.h"

#include <cmath>

#include "pcm_convert.h"
#include "tone_equalizer.h"

namespace zintaro::tone {

namespace {

constexpr int32_t TONE_CENTRE = 50;
const int32_t band_edges[TONE_BAND_COUNT] = {44, 87, 173, 345, 690, 1379, 2757, 5513, 8372, 11839, 16744};

// Deliverable-wide state: one equaliser for every stream.
ToneEqualizer* equalizer = nullptr;
float first_channel_gains[TONE_BAND_COUNT];
float other_channel_gains[TONE_BAND_COUNT];
uint32_t rebuilt_rate = 0;
uint32_t rebuilt_channels = 0;
uint32_t startup_skip = 0;
int32_t saved_bass = -1;
int32_t saved_treble = -1;

void tone_gain_curve(const mixer_info* info) {
  int32_t settings[TONE_BAND_COUNT];
  tone_band_settings(info->bass, info->treble, settings);
  for (int32_t i = 0; i < TONE_BAND_COUNT; ++i)
    first_channel_gains[i] = other_channel_gains[i] = static_cast<float>(tone_setting_gain(settings[i]));
  equalizer_build_tables(equalizer, first_channel_gains, other_channel_gains, static_cast<float>(info->sample_rate));
}

void rebuild(const mixer_info* info) {
  rebuilt_rate = info->sample_rate;
  rebuilt_channels = info->channels;
  tone_gain_curve(info);
  // The skip restarts together with the clear, as the emptied overlap first hands out silence.
  startup_skip = TONE_STARTUP_SKIP;
  equalizer_clear(equalizer);
}

// Blocks that fit into what the skip has left are dropped whole; a larger one passes whole and
// leaves the skip as it was.
void apply_startup_skip(mixer_info* info, uint32_t frames) {
  // With blocks of 576 frames, 14 are dropped (8064 frames) and 128 remain; the fifteenth block is
  // larger than that and passes, leaving 128 in place.
  if (frames > startup_skip) return;
  info->pcm_count = 0;
  startup_skip -= frames;
}

}  // namespace

void tone_band_settings(int32_t bass, int32_t treble, int32_t settings[TONE_BAND_COUNT]) {
  // In 64 bits, so that a value far outside 0 .. 100 cannot overflow.
  const int64_t treble_offset = static_cast<int64_t>(treble) - TONE_CENTRE;
  // Bass 75 and treble 80 give 75, 75, then six times 50, then 57, 65 and 80: the offset of 30
  // counts a quarter (7, truncated toward zero), a half and in full.
  settings[0] = settings[1] = bass;
  for (int32_t i = 2; i <= 7; ++i) settings[i] = TONE_CENTRE;
  settings[8] = static_cast<int32_t>(TONE_CENTRE + treble_offset / 4);
  settings[9] = static_cast<int32_t>(TONE_CENTRE + treble_offset / 2);
  settings[10] = treble;
}

double tone_setting_gain(int32_t v) {
  // Both branches give 1.0 at 50, so the curve has no jump there. 25 gives 0.5, 75 gives +6 dB
  // (about 2.0) and 100 gives +12 dB (about 3.98).
  if (v <= TONE_CENTRE) return v / 50.0;
  return std::pow(10.0, (v - 50.0) / 50.0 * 12.0 / 20.0);
}

uint32_t tone_startup_skip() { return startup_skip; }
bool tone_has_equalizer() { return equalizer != nullptr; }

int32_t tone_init(mixer_info* info, uint32_t type) {
  info->mixer_status &= static_cast<uint8_t>(~MIXER_STATUS_INIT_CLEARS);
  switch (type) {
    case TONE_INIT_CREATE:
      // A repeated create keeps the equaliser that exists, along with its filter and buffered
      // audio.
      if (equalizer == nullptr) equalizer = equalizer_create(TONE_WINDOW_BITS, TONE_BAND_COUNT, band_edges);
      return equalizer != nullptr ? 1 : 0;
    case TONE_INIT_FORMAT:
      // An unchanged format leaves the buffered audio and the skip alone, so the stream runs on
      // without a gap.
      if (info->sample_rate != rebuilt_rate || info->channels != rebuilt_channels) rebuild(info);
      return 1;
    case TONE_INIT_REBUILD: rebuild(info); return 1;
    case TONE_INIT_CLEAR:
    case TONE_INIT_CLEAR_TOO: equalizer_clear(equalizer); return 1;
    case TONE_INIT_DESTROY:
      equalizer_destroy(equalizer);
      equalizer = nullptr;
      // A new equaliser knows no filter yet: the next format init must rebuild.
      rebuilt_rate = rebuilt_channels = 0;
      return 1;
    default: return 1;
  }
}

void tone_process_float(mixer_info* info) {
  if (info->channels == 0) return;
  const uint32_t frames = info->pcm_count / info->channels;
  equalizer_process(equalizer, static_cast<float*>(info->pcm_buffer), static_cast<int32_t>(frames), info->channels);
  apply_startup_skip(info, frames);
}

void tone_process_int(mixer_info* info) {
  if (info->channels == 0 || info->bytes_per_sample < 1 || info->bytes_per_sample > 4) return;
  const uint32_t frames = info->pcm_count / info->channels;
  // pcm_count covers all channels, and the buffer must have room for that many floats. A scale of
  // 1 maps 16-bit samples by 2^-15, so 16384 becomes 0.5 and returns as 16384; results boosted
  // past the range are clipped on the way back.
  pcm_int_to_float(info->pcm_buffer, info->pcm_count, info->bytes_per_sample, 1);
  equalizer_process(equalizer, static_cast<float*>(info->pcm_buffer), static_cast<int32_t>(frames), info->channels);
  pcm_float_to_int(info->pcm_buffer, info->pcm_count, 1, info->bytes_per_sample, false);
  // Comes last because it may set pcm_count to 0, which the conversion back still needs. A dropped
  // block has gone through the equaliser all the same and so advances its window.
  apply_startup_skip(info, frames);
}

int32_t step_mixer_value(const mixer_module_table& table, int32_t current, int32_t mode, int32_t value) {
  if (equalizer == nullptr) return current;
  int64_t next;
  if (mode == MIXER_SET_STEP) {
    // value counts steps here; the sum is 64 bits wide so that a large count cannot overflow
    // before the clamp.
    next = static_cast<int64_t>(current) + static_cast<int64_t>(value) * table.step_value;
    const int64_t centre = table.centre_value;
    // A step that would jump over the centre stops on it. With centre 50 and step 3, one step up
    // from 48 would reach 51 and gives 50; the next gives 53.
    if ((current < centre && next > centre) || (current > centre && next < centre)) next = centre;
  } else if (mode == MIXER_SET_ABSOLUTE) {
    next = value;
  } else if (mode == MIXER_SET_CENTRE) {
    next = table.centre_value;
  } else {
    next = current;
  }
  if (next < table.min_value) next = table.min_value;
  if (next > table.max_value) next = table.max_value;
  return static_cast<int32_t>(next);
}

void tone_bass_set_value(mixer_info* info, int32_t mode, int32_t value) {
  info->bass = step_mixer_value(tone_bass_table, info->bass, mode, value);
  // The new filter takes effect at the next process call. Nothing is cleared and no skip starts,
  // so playback continues while the control moves.
  tone_gain_curve(info);
}

void tone_treble_set_value(mixer_info* info, int32_t mode, int32_t value) {
  info->treble = step_mixer_value(tone_treble_table, info->treble, mode, value);
  tone_gain_curve(info);
}

// From flat, loudness brings back the saved pair (75/80 the first time); otherwise it saves the
// pair in force and goes flat.
void tone_loudness_set_value(mixer_info* info, int32_t mode, int32_t) {
  if (equalizer == nullptr || mode != MIXER_SET_STEP) return;
  if (info->bass == tone_bass_table.centre_value && info->treble == tone_treble_table.centre_value) {
    // -1 means nothing has been saved yet. After 60/50, one call saves that pair and goes flat,
    // and the next brings 60/50 back.
    if (saved_bass < 0) saved_bass = 75;
    if (saved_treble < 0) saved_treble = 80;
    info->bass = saved_bass;
    info->treble = saved_treble;
  } else {
    saved_bass = info->bass;
    saved_treble = info->treble;
    info->bass = info->treble = TONE_CENTRE;
  }
  tone_gain_curve(info);
}

int32_t tone_bass_is_active(mixer_info* info) {
  // Treble counts as well, because the processing functions sit in the bass table and serve both
  // controls.
  return info->bass != tone_bass_table.centre_value || info->treble != tone_treble_table.centre_value ? 1 : 0;
}

int32_t tone_treble_is_active(mixer_info* info) { return info->treble != tone_treble_table.centre_value ? 1 : 0; }

const mixer_module_table tone_bass_table = {
    "MIX_TONE_BASS", "mxtb", nullptr, 0x30, 0, 100, 50, 3,
    tone_init, tone_process_int, tone_process_float, tone_bass_is_active, tone_bass_set_value};
const mixer_module_table tone_treble_table = {
    "MIX_TONE_TREBLE", "mxtt", nullptr, 0x30, 0, 100, 50, 3,
    nullptr, nullptr, nullptr, tone_treble_is_active, tone_treble_set_value};
const mixer_module_table tone_loudness_table = {
    "MIX_TONE_LOUDNESS", "mxtl", nullptr, 0x08, 0, 1, 0, 0,
    nullptr, nullptr, nullptr, nullptr, tone_loudness_set_value};

}  // namespace zintaro::tone
