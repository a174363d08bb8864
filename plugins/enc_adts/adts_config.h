// How the option variables and the player's stream become libfaac's configuration.
#ifndef ZINTARO_ENC_ADTS_CONFIG_H
#define ZINTARO_ENC_ADTS_CONFIG_H

#include <cstdint>

#include "boundary/writer.h"

struct faacEncConfiguration;

namespace zintaro::adts {

// libfaac's object types and MPEG versions, under names of our own: the library's unprefixed
// macros would collide with anything called MAIN or LOW.
inline constexpr uint32_t AAC_OBJECT_MAIN = 1;
inline constexpr uint32_t AAC_OBJECT_LC = 2;
inline constexpr uint32_t AAC_OBJECT_LTP = 4;
inline constexpr uint32_t AAC_MPEG4 = 0;
inline constexpr uint32_t AAC_MPEG2 = 1;

struct aac_object_choice {
  uint32_t object_type;
  uint32_t mpeg_version;
};

// The AAC rate nearest to `rate`: 96000 above it, 8000 below it, the higher of two equally near.
// The header can name no other rate, and the library labels any other with a neighbour's.
uint32_t aac_nearest_rate(uint32_t rate);

// Channel counts that the writer refuses: 4 and 7 (AAC's configurations for them do not match the
// player's layouts: 4 is C L R and a back centre, 7 means eight channels), and 8 or more (libfaac
// writes no program config element, so nothing can decode the result).
bool aac_channels_refused(uint32_t channels);

// The cut-off when above 0, half the rate when 0, 0 (the library's own) when negative; never
// above half the rate.
uint32_t aac_band_width(int32_t cut_off, uint32_t sample_rate);

// "Main" and "LTP" in any case pick those types; anything else, or no name, LC. LTP goes with
// MPEG-4, the others with MPEG-2.
aac_object_choice aac_object_type(const char* name);

// Writes the option variables and the stream's form into the library's live configuration,
// with the channel map that takes the player's WAV order (L R C LFE BL BR) to AAC's (C L R, then
// the surrounds, then the LFE).
void aac_fill_configuration(faacEncConfiguration& config, const aui& output);

}  // namespace zintaro::adts

#endif
