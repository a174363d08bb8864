// The Xing/Info header frame in front of the audio, with the LAME tag behind its fields: frame
// and byte counts for the average bit rate, encoder delay and padding for the trimming, and the
// flags that link gapless files.
#include "common/byte_buffer.h"
#include "frame_bit_reader.h"
#include "frame_header.h"
#include "mpeg_stream_state.h"

namespace {

// The tag stands behind the header and the layer III side information; a CRC does not move it.
uint32_t vbr_tag_position(const mpeg_frame_decoder& decoder) {
  return 4 + layer3_side_info_bytes(decoder.lsf != 0, decoder.channels != 2);
}

constexpr uint32_t xing_flag_frames = 0x1, xing_flag_bytes = 0x2, xing_flag_toc = 0x4, xing_flag_quality = 0x8;
constexpr int32_t largest_trim = 3000;

}  // namespace

int32_t parse_vbr_header(mpeg_stream_state& state, stream_record& stream) {
  if (state.mpeg_flags & (MPEG_HAVE_XING | MPEG_HAVE_INFO)) return 0;
  const int32_t found = find_frame_header(state);
  if (found < 0) return found;

  const uint8_t* frame = byte_buffer_read_pointer(state.input);
  const uint32_t buffered = byte_buffer_bytes_left(state.input);
  const uint32_t tag = vbr_tag_position(*state.decoder);
  if (buffered < tag + 5) return MODULE_ERR_NO_DATA;
  const uint8_t* p = frame + tag;
  if (p[0] == 'X' && p[1] == 'i' && p[2] == 'n' && p[3] == 'g') state.mpeg_flags |= MPEG_HAVE_XING;
  else if (p[0] == 'I' && p[1] == 'n' && p[2] == 'f' && p[3] == 'o') state.mpeg_flags |= MPEG_HAVE_INFO;
  else return 0;
  state.skip_frames = 1;  // the header frame carries no audio
  // With the flag set the counts are not read later, also when this call runs short.
  if (buffered < tag + 21) return MODULE_ERR_NO_DATA;

  const uint32_t flags = load_u32be(p + 4);
  uint32_t at = tag + 8;
  if (flags & xing_flag_frames) {
    state.xing_frames = static_cast<int32_t>(load_u32be(frame + at));
    at += 4;
  }
  if (flags & xing_flag_bytes) {
    state.xing_bytes = static_cast<int32_t>(load_u32be(frame + at));
    at += 4;
  }
  if (stream.stream_flags & 0x04) return 0;  // the player knows the stream: no LAME tag

  if (flags & xing_flag_toc) at += 100;
  if (flags & xing_flag_quality) at += 4;
  if (at > buffered || buffered - at < 24) return 0;
  const uint8_t* lame = frame + at;
  state.lame_flags = lame[19];
  const int32_t delay = (lame[21] << 4) | (lame[22] >> 4);
  const int32_t padding = ((lame[22] & 0x0F) << 8) | lame[23];
  state.encoder_delay = delay > largest_trim ? -1 : delay;
  state.encoder_padding = padding > largest_trim ? 0 : padding;
  return 0;
}

void apply_vbr_bitrate(mpeg_stream_state& state, audio_record& audio) {
  if (state.xing_frames <= 0 || state.xing_bytes <= 0) return;
  const uint32_t rate = audio.sample_rate;
  if (rate == 0) return;
  const float seconds = static_cast<float>(static_cast<long double>(state.xing_frames) *
                                           frame_samples_for_rate(rate) / rate);
  const long double kbps = (state.xing_bytes / static_cast<long double>(seconds) * 8 + 500) / 1000;
  audio.bitrate_kbps = static_cast<uint32_t>(kbps);
}
