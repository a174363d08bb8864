/*
 * Derives block sizes and passes the parameters of a found frame to the player's records. The
 * reported layout replaces the guess made at open, the bit rate is filled in only while it is 0,
 * and the layer decides how strictly later frames are synced and warmed up.
 */
#include "mpeg_stream_state.h"
#include "synth_stage.h"

uint32_t frame_samples_for_rate(uint32_t rate) {
  if (rate >= 32000 && rate <= 48000) return 1152;
  if ((rate >= 16000 && rate <= 24000) || (rate >= 8000 && rate <= 12000)) return 576;
  // Other rates scale 1152 by rate / 44100, rounded to nearest: 30000 Hz gives 784.
  return static_cast<uint32_t>((uint64_t{rate} * 1152 + 22050) / 44100);
}

void set_output_layout(mpeg_stream_state& state, audio_record& audio, uint32_t channels, uint32_t pcm_block) {
  const uint32_t output_channels = (audio.channel_mode == 0 || audio.channel_mode == 2) ? 1 : channels;
  audio.out_channels = output_channels;
  state.decoder->output_channels = static_cast<uint8_t>(output_channels);
  state.decoder->stage->output_channels = output_channels;
  audio.pcm_block = pcm_block;
  state.frame_samples = pcm_block * output_channels;
}

void report_stream_info(mpeg_stream_state& state, audio_record& audio, stream_record& stream) {
  mpeg_frame_decoder& decoder = *state.decoder;
  stream.codec_id = decoder.layer == 3 ? 0x55 : 0x50;
  if (decoder.mode == 2)
    audio.channel_text = "DualChan";
  else if (decoder.mode == 1)
    audio.channel_text = (decoder.mode_extension & 1) ? "i-Stereo" : "msStereo";

  audio.sample_rate = decoder.sample_rate;
  audio.channels = decoder.channels;
  set_output_layout(state, audio, decoder.channels, (decoder.layer == 3 && decoder.lsf) ? 576 : 1152);

  if (audio.bitrate_kbps == 0) {
    // Such a frame is not taken as the stream's rate: without a tag or flag 0x04, 32 kbps at 44100
    // Hz reports 160, but at 22050 Hz it reports 32.
    const bool low_rate_frame = decoder.bitrate_kbps <= 32 && decoder.sample_rate >= 32000;
    if ((state.mpeg_flags & MPEG_HAVE_XING) || ((state.mpeg_flags & MPEG_HAVE_INFO) && low_rate_frame))
      apply_vbr_bitrate(state, audio);
    else if (!low_rate_frame)
      audio.bitrate_kbps = decoder.bitrate_kbps;
    else if (!(stream.stream_flags & 0x04))
      audio.bitrate_kbps = 160;
  }

  if (decoder.layer == 3) {
    state.sync_needed = 2;
    // Smaller frames can reach back over more predecessors for their bit reservoir: 96 kbps waits
    // for 3 good frames, 128 for 2, 256 for 1.
    state.warmup_frames = decoder.bitrate_kbps <= 96 ? 3 : decoder.bitrate_kbps < 256 ? 2 : 1;
  } else {
    state.sync_needed = 1;
    state.warmup_frames = 0;
  }
  gapless_frames_from_tag(state, audio.pcm_block, audio.out_channels);
}
