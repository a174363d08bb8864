/*
 * Turns four header bytes into the decoder's fields and a frame length, and so decides whether a
 * byte position can start a frame. The first accepted header becomes the reference that later ones
 * must match until a caller zeroes it. A refusal on length comes after the fields are written, so
 * they may change even when -1 is returned.
 */
#include "frame_header.h"

#include "frame_bit_reader.h"
#include "layer_decoders.h"
#include "mpeg_frame_decoder.h"
#include "synth_stage.h"

const uint32_t mpeg_sample_rates[9] = {44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000};

// Columns 0 and 15 are placeholders: the parser turns both indexes away before the lookup.
const uint16_t mpeg_bitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

int32_t parse_frame_header(mpeg_frame_decoder& decoder, const uint8_t* header) {
  const uint32_t h = load_u32be(header);
  // The mask leaves out bitrate, padding and channel mode, so these may differ between frames of
  // one stream.
  if (decoder.reference_header != 0) {
    if ((h & reference_header_mask) != decoder.reference_header) return -1;
  } else if ((h & 0xFFE00000u) != 0xFFE00000u) {
    return -1;
  }
  const uint32_t bitrate_index = (h >> 12) & 15;
  const uint32_t rate_bits = (h >> 10) & 3;
  if (bitrate_index == 0 || bitrate_index == 15 || rate_bits == 3) return -1;

  const uint32_t layer = 4 - ((h >> 17) & 3);
  if (layer != 2 && layer != 3) return -1;
  uint32_t version_offset;
  if (h & (1u << 20))
    version_offset = (h & (1u << 19)) ? 0 : 3;  // MPEG-1 or MPEG-2
  else
    version_offset = 6;                         // MPEG-2.5
  const uint8_t lsf = version_offset != 0;

  decoder.layer = static_cast<uint8_t>(layer);
  decoder.lsf = lsf;
  decoder.bitrate_index = static_cast<uint8_t>(bitrate_index);
  decoder.sfreq_index = static_cast<uint8_t>(rate_bits + version_offset);
  decoder.granules = (layer == 3 && lsf) ? 1 : 2;
  if (decoder.stage != nullptr) decoder.stage->halves = decoder.granules;
  decoder.crc_present = (h & (1u << 16)) ? 0 : 1;
  decoder.padding = (h >> 9) & 1;
  decoder.mode = (h >> 6) & 3;
  decoder.mode_extension = (h >> 4) & 3;
  const bool joint = decoder.mode == 1;
  decoder.ms_stereo = joint ? (decoder.mode_extension & 2) : 0;
  decoder.intensity_stereo = joint ? (decoder.mode_extension & 1) : 0;
  decoder.channels = decoder.mode == 3 ? 1 : 2;

  if (layer == 3) {
    decoder.side_info_size = layer3_side_info_bytes(lsf, decoder.channels != 2) + (decoder.crc_present ? 2 : 0);
  } else {
    // Needs lsf, channels, mode and both indexes, so it must follow their assignments.
    layer2_select_table(decoder);
  }

  decoder.sample_rate = mpeg_sample_rates[decoder.sfreq_index];
  decoder.bitrate_kbps = mpeg_bitrates[lsf][layer - 1][bitrate_index];
  // An LSF layer III frame holds one granule, half the samples: 64 kbit/s at 22050 Hz gives
  // 9216000 / 44100 = 208 bytes before padding.
  const uint32_t rate_divisor = (layer == 3 && lsf) ? decoder.sample_rate * 2 : decoder.sample_rate;
  const uint32_t length = decoder.bitrate_kbps * 144000u / rate_divisor + decoder.padding;
  // Layer II at 160 kbit/s and 8000 Hz comes to 2880 bytes and is refused before it can become the
  // reference.
  if (length > max_frame_bytes) return -1;
  if (decoder.reference_header == 0) decoder.reference_header = h & reference_header_mask;
  decoder.parsed_frame_length = length;
  return static_cast<int32_t>(length);
}
