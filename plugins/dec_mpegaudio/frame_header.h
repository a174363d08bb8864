// The 4-byte MPEG audio frame header: parsing and the rate tables.
#pragma once

#include <cstdint>

struct mpeg_frame_decoder;

constexpr uint32_t max_frame_bytes = 1792;
constexpr uint32_t reference_header_mask = 0xFFFF0C03u;

// Bytes of layer III side information behind the header, without the CRC.
constexpr uint32_t layer3_side_info_bytes(bool lsf, bool mono) { return lsf ? (mono ? 9 : 17) : (mono ? 17 : 32); }

extern const uint32_t mpeg_sample_rates[9];      // by sfreq_index
extern const uint16_t mpeg_bitrates[2][3][16];   // [lsf][layer - 1][index], kbit/s

// Frame length in bytes (header included), or -1 when the header is not acceptable. Fills the
// decoder's header fields and takes the reference header when none is held.
int32_t parse_frame_header(mpeg_frame_decoder& decoder, const uint8_t* header);
