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

// The cut-off when above 0, half the rate when 0, 0 (the library's own) when negative; never
// above half the rate.
uint32_t aac_band_width(int32_t cut_off, uint32_t sample_rate);

// "Main" and "LTP" in any case pick those types; anything else, or no name, LC. LTP goes with
// MPEG-4, the others with MPEG-2.
aac_object_choice aac_object_type(const char* name);

// Writes the option variables and the stream's form into the library's live configuration.
void aac_fill_configuration(faacEncConfiguration& config, const aui& output);

}  // namespace zintaro::adts

#endif
