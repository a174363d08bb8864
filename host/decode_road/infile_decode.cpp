/*
 * Runs one input through an infile module and writes the PCM it renders. start() opens the module
 * and either opens the output or, when the module hands a compressed stream, stops early so that
 * handed_stream() can pass the open stream on. For rendered PCM, step() is then repeated until it
 * returns false, each block going through channel reduction and the optional mixer to the writer.
 * finish() closes up and gives the verdict, which failed_ carries from whichever call set it.
 */
#include "decode_road/infile_decode.h"

#include <cstdio>

#include "decode_road/decode_output.h"

namespace zhost {

infile_decode::infile_decode(const infile_module_table& table, const decode_request& request,
                             const decode_options& options, mixer_road* mixer)
    : request_(request), options_(options), stream_(std::make_unique<infile_stream>(table, request.input, options.decoder.block_bytes)), mixer_(mixer) {}

void infile_decode::say(const std::string& line) const {
  std::fprintf(stderr, "zhost decode: %s: %s\n", request_.input.c_str(), line.c_str());
}

// Returns false in every case, so a caller can report and leave with one return statement.
bool infile_decode::fail(const std::string& line) {
  say(line);
  return stop_failed();
}

// Marks the failure without printing, for callers whose message is given elsewhere.
bool infile_decode::stop_failed() {
  failed_ = true;
  return false;
}

bool infile_decode::start() {
  if (const int32_t opened = stream_->open(); opened != MODULE_OK)
    return fail("in_open returned " + std::to_string(opened) +
                (stream_->file_was_opened() ? ": the module refuses the file" : ": the file cannot be opened"));
  // Leaves before the writer is opened: no PCM form is checked and no output exists on this path.
  if (stream_->hands_stream()) {
    say(std::string(stream_->format_text() ? stream_->format_text() : "(no format text)") + ", a stream for a decoder module");
    return true;
  }
  if (options_.decoder.passthrough) return fail("pass-through is for decoder modules, and this infile module renders PCM");
  const audio_record& audio = stream_->audio();
  if (audio.sample_rate == 0 || stream_->output_channels() == 0 || audio.bits_per_sample == 0 ||
      audio.bits_per_sample > 32)
    return fail("in_open reported no usable PCM form");
  char text[160];
  std::snprintf(text, sizeof text, "%s, %u Hz, %u channels, %u bits, %d ms",
                stream_->format_text() ? stream_->format_text() : "(no format text)", audio.sample_rate,
                stream_->output_channels(), audio.bits_per_sample, stream_->info().play_time_ms);
  say(text);
  if (const auto title = stream_->title()) say("title \"" + *title + "\"");
  // With a play time of 180000 ms, a seek to 180000 is refused and one to 179999 goes on. A play
  // time of 0 or less skips this test and leaves the answer to seek_ms() below.
  if (options_.seek_ms && stream_->info().play_time_ms > 0 &&
      *options_.seek_ms >= static_cast<uint64_t>(stream_->info().play_time_ms)) {
    // Past the module's play time there is nothing to render; the module would start again.
    say_no_audio(request_.input, options_.seek_ms);
    return stop_failed();
  }
  if (options_.seek_ms && !stream_->seek_ms(*options_.seek_ms))
    return fail("the module reports no play time, so no seek position");
  const output_form form = options_.raw ? output_form::raw_bytes : output_form::integer_wav;
  const uint32_t channels = reduction_.choose(options_.decoder.channel_mode, stream_->output_channels());
  // OUT that cannot be created or written is named with its reason when it is finished.
  if (!writer_.open(request_.output, form, audio.sample_rate, channels, stream_->bytes_per_sample() * 8))
    return stop_failed();
  return true;
}

// Ownership moves to the caller and stream_ becomes null, so step() and finish(), which
// dereference it, must not follow a non-null result.
std::unique_ptr<infile_stream> infile_decode::handed_stream() {
  if (!stream_ || !stream_->hands_stream()) return nullptr;
  return std::move(stream_);
}

// False means either the end or a failure; only failed_, through finish(), tells them apart.
bool infile_decode::step() {
  const infile_step read = stream_->read();
  if (read.result != MODULE_OK && read.result != MODULE_ERR_NO_DATA)
    return fail("in_read returned " + std::to_string(read.result));
  pcm_layout layout;
  layout.channels = stream_->output_channels();
  layout.bits = stream_->bytes_per_sample() * 8;
  std::span<const uint8_t> block =
      reduction_.apply(std::span<const uint8_t>(static_cast<const uint8_t*>(read.data), read.bytes), layout);
  // Empty reads bypass the mixer, so the stream-start mark stays set until the first block that
  // holds bytes.
  if (mixer_ && read.bytes != 0) {
    block = mixer_->process(block, stream_->audio().sample_rate, layout, stream_start_);
    stream_start_ = false;
  }
  if (!block.empty() && !writer_.write_bytes(block.data(), block.size())) return stop_failed();
  // Drained after the last block is written, which keeps the held samples in order.
  if (read.end && mixer_) {
    // What the tone controls still hold.
    block = mixer_->drain();
    if (!block.empty() && !writer_.write_bytes(block.data(), block.size())) return stop_failed();
  }
  return !read.end;
}

bool infile_decode::finish() {
  // Closed before faults() is read, so that a fault recorded while closing also counts.
  stream_->close();
  for (const std::string& fault : stream_->faults()) say("infile module fault: " + fault);
  if (!stream_->faults().empty()) failed_ = true;
  if (!finish_decode_output(writer_, request_.input, request_.output, options_.seek_ms)) failed_ = true;
  return !failed_;
}

}  // namespace zhost
