// The layer III frame driver: side information, then granule by granule and channel by channel
// the scale factors and the Huffman kernel that fits the block type and stereo mode, stereo
// processing, the optional mono mix, and the hybrid filterbank of every output channel.
#include "frame_bit_reader.h"
#include "frame_header.h"
#include "layer3.h"
#include "layer_decoders.h"
#include "mpeg_frame_decoder.h"

namespace {

constexpr uint32_t scalefactor_bytes = 39;
constexpr uint32_t block_short = 2;

enum : int32_t { decoded = 0, invalid_side_info = 2, reservoir_missing = 3 };

// Channel 1's kernel; the mid/side kernels take channel 0's array and write both.
void decode_channel1(extended* ch0, extended* ch1, const uint8_t* sf, granule_info& record, uint32_t part2_start,
                     bool ms, bool is) {
  if (record.block_type != block_short) {
    if (ms) layer3_huffman_dequant_long_ms(ch0, sf, record, part2_start);
    else layer3_huffman_dequant_long(ch1, sf, record, part2_start);
  } else if (ms) {
    if (is) layer3_huffman_dequant_short_ms_is(ch0, sf, record, part2_start);
    else layer3_huffman_dequant_short_ms(ch0, sf, record, part2_start);
  } else {
    if (is) layer3_huffman_dequant_short_is(ch1, sf, record, part2_start);
    else layer3_huffman_dequant_short(ch1, sf, record, part2_start);
  }
}

// Main-data bytes that a frame copied but not decoded holds itself, from its own header.
uint32_t own_main_data_bytes(const uint8_t* frame, uint32_t size) {
  const bool lsf = (frame[1] & 0x08) == 0;
  const bool mono = (frame[3] >> 6) == 3;
  uint32_t header = 4 + layer3_side_info_bytes(lsf, mono);
  if ((frame[1] & 1) == 0) header += 2;  // CRC
  return size > header ? size - header : 0;
}

// Bytes of good main data that end with the previous frame: its own, plus the reservoir laid in
// front of it when it was decoded. Older bytes in front of them are not the stream's.
uint32_t reservoir_available(const mpeg_frame_decoder& decoder) {
  if (decoder.previous_frame_size == 0) return 0;
  if (decoder.reservoir_frame + 1 == decoder.frames_read) return decoder.reservoir_bytes;
  return own_main_data_bytes(decoder.previous_frame, decoder.previous_frame_size);
}

// A frame whose main data begins before the bytes the decoder holds (the first frames after a
// start inside a stream or a seek) decodes as silence and leaves no overlap behind, so that the
// garbage it would make cannot reach the first frame that is output.
void decode_as_silence(mpeg_frame_decoder& decoder, uint32_t granules, uint32_t outputs) {
  for (uint32_t gr = 0; gr < granules; ++gr)
    for (uint32_t c = 0; c < outputs; ++c)
      for (auto& slot : decoder.hybrid[gr][c])
        for (extended& value : slot) value = 0;
  *decoder.overlap = overlap_store{};
}

void read_scalefactors(uint8_t* sf, granule_info& record, bool lsf, bool intensity_channel) {
  if (lsf) layer3_scalefactors_lsf(sf, record, intensity_channel);
  else layer3_scalefactors_mpeg1(sf, record);
}

}  // namespace

int32_t layer3_decode(mpeg_frame_decoder& decoder, uint32_t channel_mode) {
  granule_info (*records)[2] = granule_records;
  const bool lsf = decoder.lsf != 0;
  const uint32_t main_data_begin = frame_bits_read(frame_bits, lsf ? 8 : 9);
  if (main_data_begin != 0 && decoder.previous_frame_size == 0) return reservoir_missing;

  const uint32_t channels = decoder.channels == 2 ? 2 : 1;
  const bool ms = channels == 2 && decoder.ms_stereo != 0;
  const bool is = channels == 2 && decoder.intensity_stereo != 0;
  const uint32_t sfreq_index = decoder.sfreq_index < sampling_frequencies ? decoder.sfreq_index : 0;
  const int32_t side = lsf ? layer3_side_info_lsf(records, channels, ms, sfreq_index)
                           : layer3_side_info_mpeg1(records, channels, ms, sfreq_index);
  if (side != 0) return invalid_side_info;
  const uint32_t available = reservoir_available(decoder);
  const uint32_t own = reservoir_backstep(main_data_begin, decoder);
  decoder.reservoir_frame = decoder.frames_read;
  decoder.reservoir_bytes = own + (main_data_begin < available ? main_data_begin : available);

  extended* ch0 = decoder.spectrum[0];
  extended* ch1 = decoder.spectrum[1];
  uint8_t* sf0 = decoder.scalefactors;
  uint8_t* sf1 = sf0 + scalefactor_bytes;
  const bool mono_mix = channel_mode == 2;
  // First channel only still needs channel 1 where the stereo tools make channel 0 from both.
  const bool decode_second = channels == 2 && (channel_mode != 0 || ms || is);
  const uint32_t outputs = channels == 2 && decoder.output_channels == 2 ? 2 : 1;
  const uint32_t granules = lsf ? 1 : 2;
  if (main_data_begin > available) {
    decode_as_silence(decoder, granules, decoder.output_channels == 2 ? 2 : 1);
    return decoded;
  }

  for (uint32_t gr = 0; gr < granules; ++gr) {
    granule_info& g0 = records[gr][0];
    const uint32_t part2_start0 = frame_bits.offset;
    read_scalefactors(sf0, g0, lsf, false);
    if (g0.block_type == block_short) layer3_huffman_dequant_short(ch0, sf0, g0, part2_start0);
    else layer3_huffman_dequant_long(ch0, sf0, g0, part2_start0);

    bool mix_after_transform = false;
    if (channels == 2) {
      granule_info& g1 = records[gr][1];
      const uint32_t part2_start1 = frame_bits.offset;
      read_scalefactors(sf1, g1, lsf, is);
      if (!decode_second) {
        frame_bits.offset = part2_start1 + g1.part2_3_length;
      } else {
        decode_channel1(ch0, ch1, sf1, g1, part2_start1, ms, is);
        if (ms || is || mono_mix) {
          const int32_t widest = g0.max_subband > g1.max_subband ? g0.max_subband : g1.max_subband;
          g0.max_subband = g1.max_subband = widest;
        }
        if (is) layer3_intensity_stereo(ch0, sf1, g1, sfreq_index, ms, lsf);
        if (mono_mix) {
          if (g0.block_type == g1.block_type && g0.mixed_block_flag == g1.mixed_block_flag) {
            const int32_t count = 18 * g0.max_subband;
            for (int32_t i = 0; i < count; ++i) ch0[i] = (ch1[i] + to_float32(ch0[i])) * extended{0.5};
          } else {
            mix_after_transform = true;
          }
        }
      }
    }

    overlap_store& overlap = *decoder.overlap;
    if (mix_after_transform) {
      layer3_hybrid_mix(ch0, ch1, decoder.hybrid[gr][0], overlap.channel[0], g0, records[gr][1]);
      continue;
    }
    layer3_hybrid(ch0, decoder.hybrid[gr][0], overlap.channel[0], g0);
    // decode_frame copies a single-channel frame to the second output channel.
    if (outputs == 2) layer3_hybrid(ch1, decoder.hybrid[gr][1], overlap.channel[1], records[gr][1]);
  }
  return decoded;
}
