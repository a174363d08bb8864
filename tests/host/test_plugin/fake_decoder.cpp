// A scripted decoder for the driver tests: it decodes the test codec of fake_format.h and
// reports every call it receives through host_message, so that a test sees the calling order
// and what the player offered at each call.
#include "fake_decoder.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include "boundary/plugin_entry.h"
#include "fake_format.h"

namespace {

// Keeps one heap-allocated state per open stream, hung on the audio record's module_data from open
// to close. Input goes through take_input() into the pending bytes, frame_at_front() aligns them
// to a sync, and fake_decode() turns at most one frame per call into samples. The calls in the
// table log their arguments and results through report(), which makes the order of calls visible
// to a test. Stream numbers come from a counter shared by all streams.
struct fake_stream {
  unsigned id;
  std::vector<uint8_t> pending;
  bool passthrough;
};

// Starts at 1, so that #0 in a dec_close line means there was no stream.
unsigned next_stream_id = 1;

// The attribute lets the compiler check the arguments against the pattern, as it does for printf.
void report(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
void report(const char* pattern, ...) {
  const host_service_table* services = zintaro::plugin::services;
  // Without a service table or a message function the line is dropped and decoding goes on
  // unreported.
  if (services == nullptr || services->host_message == nullptr) return;
  char line[256];
  va_list list;
  va_start(list, pattern);
  std::vsnprintf(line, sizeof line, pattern, list);
  va_end(list);
  services->host_message(line);
}

fake_stream* state(audio_record* audio) { return static_cast<fake_stream*>(audio->module_data); }

// Takes what fits of the player's input and reports the first byte offered.
void take_input(fake_stream& stream, stream_record* input, char* first_byte) {
  std::snprintf(first_byte, 4, "-");
  uint32_t taken = 0;
  if (input->buffer_fill > 0 && input->buffer != nullptr) {
    std::snprintf(first_byte, 4, "%02X", input->buffer[0]);
    // Pending bytes do not exceed the capacity, so this cannot wrap below zero. With 5 bytes
    // pending and 100 offered, 35 are taken.
    const uint32_t room = FAKE_INPUT_CAPACITY - static_cast<uint32_t>(stream.pending.size());
    taken = input->buffer_fill < room ? input->buffer_fill : room;
    stream.pending.insert(stream.pending.end(), input->buffer, input->buffer + taken);
  }
  // Tells the player how far to advance; the bytes beyond this count have to be offered again.
  input->bytes_used = taken;
}

// Drops bytes before the next sync; true when a whole frame is at the front.
bool frame_at_front(fake_stream& stream) {
  size_t start = 0;
  while (start + 3 <= stream.pending.size() && std::memcmp(&stream.pending[start], "ZTF", 3) != 0) ++start;
  // With no sync found the last two bytes stay, because they may be the Z and T of a sync whose F
  // comes with the next input. Ten bytes without a sync shrink to two.
  if (start + 3 > stream.pending.size()) start = stream.pending.size() > 2 ? stream.pending.size() - 2 : 0;
  stream.pending.erase(stream.pending.begin(), stream.pending.begin() + static_cast<long>(start));
  // A sync with fewer than 7 bytes behind it is not a frame yet; the bytes stay pending until more
  // input arrives.
  return stream.pending.size() >= FAKE_FRAME_BYTES && std::memcmp(stream.pending.data(), "ZTF", 3) == 0;
}

// Channel modes 0 and 2 give a single output channel; other modes keep the stream's own count.
uint32_t output_channels(const audio_record* audio, uint32_t channels) {
  return audio->channel_mode == 0 || audio->channel_mode == 2 ? 1 : channels;
}

int32_t fake_open(audio_record* audio, stream_record*) {
  report("dec_open #%u codec=0x%X options=%u mode=%u data_null=%d text_null=%d", next_stream_id, audio->codec_id,
         audio->decoder_options, audio->channel_mode, audio->module_data == nullptr, audio->channel_text == nullptr);
  auto* stream = new fake_stream{next_stream_id++, {}, (audio->decoder_options & DECODER_OPTION_PASSTHROUGH) != 0};
  audio->module_data = stream;
  audio->bits_per_sample = 16;
  audio->decoder_flags |= DECODER_FLAG_OPEN;
  if (stream->passthrough) audio->decoder_flags |= DECODER_FLAG_PASSTHROUGH;
  return MODULE_OK;
}

void fake_close(audio_record* audio) {
  fake_stream* stream = state(audio);
  report("dec_close #%u", stream ? stream->id : 0u);
  delete stream;
}

int32_t fake_first_frame(audio_record* audio, stream_record* input) {
  fake_stream& stream = *state(audio);
  char first[4];
  const uint32_t fill = input->buffer_fill;
  take_input(stream, input, first);
  const bool found = frame_at_front(stream);
  const int32_t result = found ? MODULE_OK : MODULE_ERR_NO_DATA;
  report("dec_first_frame #%u fill=%u first=%s used=%u result=%d", stream.id, fill, first, input->bytes_used, result);
  // The frame found stays pending, so the first decode call still delivers its samples.
  if (!found) return result;
  audio->sample_rate = FAKE_SAMPLE_RATE;
  audio->channels = stream.pending[4];
  audio->out_channels = output_channels(audio, audio->channels);
  audio->pcm_block = FAKE_MAX_FRAME_SAMPLES;
  // Bitrate and frame size are filled in only where they are still 0, so values set by the caller
  // survive.
  if (audio->bitrate_kbps == 0) audio->bitrate_kbps = FAKE_BITRATE_KBPS;
  if (input->frame_bytes == 0) input->frame_bytes = FAKE_FRAME_BYTES;
  return MODULE_OK;
}

int32_t fake_decode(audio_record* audio, stream_record* input) {
  fake_stream& stream = *state(audio);
  char first[4];
  const uint32_t fill = input->buffer_fill;
  // Read before decoding for the report. Just passthrough and kind 'A' set pcm_count; in the other
  // cases it keeps the caller's value.
  const uint32_t count_found = audio->pcm_count;
  take_input(stream, input, first);
  int32_t result = MODULE_ERR_NO_DATA;
  if (frame_at_front(stream)) {
    const uint8_t* frame = stream.pending.data();
    const uint8_t kind = frame[3];
    const uint32_t channels = output_channels(audio, frame[4]);
    const uint32_t count = frame[5];
    // The value byte is signed: 0x40 gives 16384 and 0xFF gives -256.
    const float value = static_cast<float>(static_cast<int8_t>(frame[6])) * 256.0f;
    result = MODULE_OK;
    // Passthrough copies the raw frame whatever its kind, and pcm_count then counts 7 bytes
    // instead of samples.
    if (stream.passthrough) {
      std::memcpy(audio->pcm_buffer, frame, FAKE_FRAME_BYTES);
      audio->pcm_count = FAKE_FRAME_BYTES;
    } else if (kind == 'A') {
      float* out = static_cast<float*>(audio->pcm_buffer);
      for (uint32_t i = 0; i < count * channels; ++i) out[i] = value;
      // Counts values over all channels: 10 samples in stereo give 20.
      audio->pcm_count = count * channels;
    } else if (kind == 'E') {
      result = MODULE_ERR_STREAM;
    }
    // The frame is removed even after an error, so the next call moves on. This has to come last,
    // since frame points into the pending bytes.
    stream.pending.erase(stream.pending.begin(), stream.pending.begin() + FAKE_FRAME_BYTES);
  }
  report("dec_decode #%u fill=%u first=%s used=%u count_in=%u result=%d out=%u", stream.id, fill, first,
         input->bytes_used, count_found, result, audio->pcm_count);
  return result;
}

// Drops the buffered input but keeps the stream's number and passthrough setting, so decoding can
// go on after a seek without a new open.
void fake_clear(audio_record* audio, uint32_t flags) {
  fake_stream& stream = *state(audio);
  stream.pending.clear();
  report("dec_clear #%u flags=%u", stream.id, flags);
}

void fake_deinit() { report("dec_deinit"); }

}  // namespace

// Listing 0x55 lets a lookup for MP3 find this decoder too, but the frames it accepts are still
// the test codec's.
const decoder_module_table fake_decoder_table = {
    nullptr, nullptr, fake_deinit, nullptr, fake_open, fake_close, nullptr, fake_first_frame, fake_decode,
    fake_clear, nullptr, nullptr, FAKE_FRAME_BYTES, FAKE_MAX_FRAME_SAMPLES,
    {{0x55, "MP3"}, {FAKE_CODEC_ID, "TST"}, {0, nullptr}, {0, nullptr}},
};
