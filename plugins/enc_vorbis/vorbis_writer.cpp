/*
 * Feeds the player's float PCM to libvorbisenc and sends the resulting Ogg pages to the output
 * file. Open converts the bitrate option, configures the encoder, collects tags and has the
 * headers written; each write then hands over one buffer and drains the finished pages. Close is a
 * write of zero bytes followed by cleanup, while cleanup alone drops the stream without an end
 * page. All calls share the state block attached to the output.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include "common/writer_open.h"
#include "common/writer_services.h"
#include "vorbis_channel_order.h"
#include "vorbis_options.h"
#include "vorbis_pages.h"
#include "vorbis_state.h"
#include "vorbis_tags.h"

namespace zintaro::vorbis {

namespace {

constexpr const char* SETUP_FAILED = "oggenc error: invalid freq (-of) or bitrate (-oggv_br) or -oggv_ccp required";
constexpr const char* INIT_FAILED = "oggenc error : cannot initialize encoder! (invalid settings?)";

const writer_identity identity = {
    ".OGG",
    "oggenc error: no aui->pei!",
    "oggenc error: cannot open output file!",
    "oggenc error : cannot write Ogg header! (disk error?)",
};

// The default of -9.0 lies outside the range, so bitrate mode applies until a quality is given.
bool quality_mode() { return oggv_enq >= 0.0f && oggv_enq <= 1.0f; }

// Mode, coupling, bitrate management and lowpass, then the library's own set-up.
int32_t configure_encoder(const aui* output, vorbis_info* info) {
  const bool quality = quality_mode();
  // In managed mode only the nominal bitrate is set; -1 leaves the maximum and minimum open.
  int result = quality ? vorbis_encode_setup_vbr(info, output->channels, static_cast<long>(output->sample_rate), oggv_enq)
                       : vorbis_encode_setup_managed(info, output->channels, static_cast<long>(output->sample_rate), -1,
                                                     oggv_br, -1);
  if (result != 0) {
    writer_message(SETUP_FAILED);
    return result;
  }

  int coupling = oggv_ccp != 0 ? 1 : 0;
  result = vorbis_encode_ctl(info, OV_ECTL_COUPLING_SET, &coupling);
  // libvorbisenc has no uncoupled managed set-up and says so with OV_EIMPL; the coupled one
  // it already chose serves, and refusing would fail every open with the default options.
  const bool uncoupled_managed_unavailable = !quality && coupling == 0 && result == OV_EIMPL;
  if (result != 0 && !uncoupled_managed_unavailable) {
    writer_message(SETUP_FAILED);
    return result;
  }

  // A null argument switches bitrate management off, so the bitrate then only selects a matching
  // variable-rate set-up. These requests must precede vorbis_encode_setup_init, after which the
  // library refuses changes.
  if (oggv_cbr == 0) vorbis_encode_ctl(info, OV_ECTL_RATEMANAGE2_SET, nullptr);
  if (oggv_lpf != 0.0f) {
    double lowpass_khz = oggv_lpf;
    vorbis_encode_ctl(info, OV_ECTL_LOWPASS_SET, &lowpass_khz);
  }

  result = vorbis_encode_setup_init(info);
  if (result != 0) writer_message(INIT_FAILED);
  return result;
}

int32_t write_headers(void* context) { return vorbis_writer_headers(*static_cast<vorbis_writer_state*>(context)); }

}  // namespace

int32_t vorbis_writer_clear(aui* output) { return writer_clear(output); }

int32_t vorbis_writer_open(aui* output) {
  // Must run before configure_encoder, which passes oggv_br on as bit/s: 192 becomes 192000.
  vorbis_bitrate_normalise();
  if (!writer_has_entry(output, identity)) return -1;
  auto* state = writer_state_create<vorbis_writer_state>(output);
  if (state == nullptr) return -1;

  vorbis_info_init(&state->info);
  if (const int32_t result = configure_encoder(output, &state->info); result != 0) return result;
  // The tags must be in place before the headers are written, because the second header packet
  // carries them.
  if ((output->writer_options & WRITER_OPTION_TAGS) != 0) vorbis_writer_tags(output, &state->comment);

  vorbis_analysis_init(&state->dsp, &state->info);
  vorbis_block_init(&state->dsp, &state->block);

  if (const int32_t result = writer_open_output(output, identity, &state->file_handle, write_headers, state);
      result != 0)
    return result;

  writer_request_format(output, SAMPLE_FORMAT_FLOAT, 1);
  return 0;
}

int32_t vorbis_writer_reopen(aui* output) {
  return writer_reopen(output, vorbis_writer_close, vorbis_writer_open, vorbis_writer_cleanup);
}

void vorbis_writer_write(aui* output, const void* data, uint32_t bytes) {
  auto* state = writer_state<vorbis_writer_state>(output);
  if (state == nullptr) return;
  const uint32_t channels = output->channels;
  // Four bytes per float sample: 4096 stereo bytes give 512 frames. A buffer shorter than one
  // frame gives 0 and therefore ends the stream.
  const uint32_t frames = bytes / 4 / channels;

  if (frames == 0) {
    // Zero samples is libvorbis's end-of-input signal. A repeated empty write skips it but still
    // drains, so pages left by a short write get another try.
    if (!state->stream_ended) vorbis_analysis_wrote(&state->dsp, 0);
    state->stream_ended = true;
  } else if (!state->stream_ended) {
    const auto* samples = static_cast<const float*>(data);
    float** planes = vorbis_analysis_buffer(&state->dsp, static_cast<int>(frames));
    for (uint32_t c = 0; c < channels; ++c) {
      float* plane = planes[c];
      // Start offset of this plane's channel within a frame; for 5.1, plane 1 (centre) starts at
      // sample 2 and then steps by 6.
      const float* from = samples + vorbis_channel_source(channels, c);
      for (uint32_t i = 0; i < frames; ++i) plane[i] = from[i * channels];
    }
    vorbis_analysis_wrote(&state->dsp, static_cast<int>(frames));
  } else {
    return;  // the player sends nothing after the end; should it, there is no stream left to take it
  }
  vorbis_writer_drain(*state);
}

void vorbis_writer_close(aui* output) {
  if (output->module_data == nullptr) return;
  vorbis_writer_write(output, nullptr, 0);
  vorbis_writer_cleanup(output);
}

void vorbis_writer_cleanup(aui* output) {
  auto* state = writer_state<vorbis_writer_state>(output);
  if (state == nullptr) return;
  // The block and the analysis state refer to the info structure, so it is cleared after them.
  ogg_stream_clear(&state->stream);
  vorbis_block_clear(&state->block);
  vorbis_dsp_clear(&state->dsp);
  vorbis_comment_clear(&state->comment);
  vorbis_info_clear(&state->info);
  if (state->file_handle != 0) writer_file_close(state->file_handle);
  writer_state_free(output);
}

}  // namespace zintaro::vorbis
