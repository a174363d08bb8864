#include "decode_road/decode_run.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "decode_road/channel_mode.h"
#include "decode_road/decode_output.h"
#include "decode_road/decoder_stream.h"
#include "decode_road/infile_decode.h"
#include "decode_road/infile_pairing.h"
#include "decode_road/ogg_road.h"
#include "formats/id3v2.h"
#include "formats/mpeg_frame_end.h"
#include "formats/wav_reader.h"
#include "services/file_bytes.h"
#include "services/file_services.h"
#include "services/service_table.h"
#include "writer_road/writer_pcm.h"

namespace zhost {

namespace {

enum class phase { first_frame, start, decoding, done };

struct decode_job {
  decode_request request;
  std::unique_ptr<decoder_stream> stream;
  audio_file_writer writer;
  phase state = phase::first_frame;
  bool failed = false;
  unsigned stream_errors = 0;
  bool output_after_loss = false;    // the module lost the stream and then delivered again
  size_t bytes_after_frames = 0;     // MPEG input: what follows its last frame
  std::vector<float> samples;
  mixer_road* mixer = nullptr;      // the tone controls, when asked for
  bool stream_start = false;        // the next block is the first of the stream
  std::optional<wav_audio> wav;     // a WAV input, played without a decoder
  uint64_t next_frame = 0;
  std::unique_ptr<infile_decode> infile;  // set when an infile module opens the input
  // The player's channel mode for an input whose module delivers every channel all the same.
  channel_mode_reduction reduction;
};

constexpr uint64_t WAV_BLOCK_FRAMES = 4096;
const char* const lost_stream = "the decoder lost the stream (MODULE_ERR_STREAM)";

void say(const decode_job& job, const std::string& line) {
  std::fprintf(stderr, "zhost decode: %s: %s\n", job.request.input.c_str(), line.c_str());
}

// The job ends failed with its line said elsewhere: when OUT could not be created or written,
// by the writer's close, which names the file and the reason.
void stop_failed(decode_job& job) {
  job.failed = true;
  job.state = phase::done;
}

void fail(decode_job& job, const std::string& line) {
  say(job, line);
  stop_failed(job);
}

bool open_wav_output(decode_job& job, const decode_options& options) {
  const wav_audio& wav = *job.wav;
  const output_form form = options.raw ? output_form::raw_bytes
                           : wav.is_float ? output_form::float_wav
                                          : output_form::integer_wav;
  const uint32_t channels = job.reduction.choose(options.decoder.channel_mode, wav.channels);
  if (!job.writer.open(job.request.output, form, wav.sample_rate, channels, wav.bits_per_sample,
                       channels == wav.channels ? wav.channel_mask : 0)) {
    stop_failed(job);
    return false;
  }
  job.stream_start = true;
  return true;
}

// PCM to the output: floats as samples, integers as the bytes they are.
bool write_block(decode_job& job, std::span<const uint8_t> block, bool is_float) {
  if (block.empty()) return true;
  return is_float ? job.writer.write_samples(reinterpret_cast<const float*>(block.data()), block.size() / 4)
                  : job.writer.write_bytes(block.data(), block.size());
}

// A block of PCM to the output, reduced to one channel when the channel mode asks for it, then
// through the mixer when there is one.
bool deliver(decode_job& job, const void* data, size_t bytes, uint32_t rate, pcm_layout layout) {
  std::span<const uint8_t> block =
      job.reduction.apply(std::span<const uint8_t>(static_cast<const uint8_t*>(data), bytes), layout);
  if (job.mixer) block = job.mixer->process(block, rate, layout, job.stream_start);
  job.stream_start = false;
  return write_block(job, block, layout.is_float);
}

// At the stream's end, what the tone controls still hold.
bool drain_mixer(decode_job& job) {
  return !job.mixer || write_block(job, job.mixer->drain(), job.mixer->format().is_float);
}

// One block of a WAV input.
void wav_call(decode_job& job, const decode_options& options) {
  if (job.state == phase::first_frame) {
    if (!open_wav_output(job, options)) return;
    job.state = phase::decoding;
  }
  const wav_audio& wav = *job.wav;
  const uint64_t frames = std::min<uint64_t>(WAV_BLOCK_FRAMES, wav.frames() - job.next_frame);
  if (frames == 0) {
    if (!drain_mixer(job)) stop_failed(job);
    job.state = phase::done;
    return;
  }
  const pcm_layout layout = layout_of(wav);
  const size_t frame_bytes = layout.frame_bytes();
  if (!deliver(job, wav.data.data() + job.next_frame * frame_bytes, frames * frame_bytes, wav.sample_rate, layout))
    stop_failed(job);
  job.next_frame += frames;
}

bool open_output(decode_job& job, const decode_options& options) {
  const audio_record& audio = job.stream->audio();
  const output_form form = options.decoder.passthrough ? output_form::raw_bytes
                           : options.raw               ? output_form::raw_f32
                                                       : output_form::float_wav;
  const uint32_t delivered = job.stream->output_channels();
  const uint32_t channels =
      options.decoder.passthrough ? delivered : job.reduction.choose(options.decoder.channel_mode, delivered);
  if (!job.writer.open(job.request.output, form, audio.sample_rate, channels, 32,
                       channels == delivered ? job.stream->channel_mask() : 0)) {
    stop_failed(job);
    return false;
  }
  job.stream_start = true;
  return true;
}

// Where playback begins once the parameters are known: from the stream's first frame again,
// or from the byte a seek lands on.
void start_playback(decode_job& job, const decode_options& options) {
  if (!open_output(job, options)) return;
  if (options.seek_ms) {
    if (!job.stream->seek_to_ms(*options.seek_ms)) {
      fail(job, "the stream's bit rate is unknown, so no seek position");
      return;
    }
  } else {
    job.stream->restart();
  }
  job.state = phase::decoding;
}

void decode_call(decode_job& job, const decode_options& options) {
  const decode_step step = job.stream->decode();
  if (step.result == MODULE_ERR_STREAM) {
    ++job.stream_errors;
  } else if (step.result != MODULE_OK && step.result != MODULE_ERR_NO_DATA && step.result != MODULE_ERR_NO_OUTPUT) {
    fail(job, "dec_decode returned " + std::to_string(step.result));
    return;
  }
  if (step.count && job.stream_errors && !job.output_after_loss) {
    job.output_after_loss = true;
    say(job, lost_stream);
  }
  if (step.count) {
    bool written;
    if (options.decoder.passthrough) {
      written = job.writer.write_bytes(step.data, step.count);
    } else {
      job.stream->unit_samples(step, job.samples);
      pcm_layout layout;
      layout.channels = job.stream->output_channels();
      layout.bits = 32;
      layout.is_float = true;
      layout.channel_mask = job.stream->channel_mask();
      written = deliver(job, job.samples.data(), job.samples.size() * sizeof(float), job.stream->audio().sample_rate, layout);
    }
    if (!written) {
      stop_failed(job);
      return;
    }
  }
  if (step.end) {
    if (!drain_mixer(job)) return stop_failed(job);
    job.state = phase::done;
  }
}

// One module call for the job, or a change of phase.
void advance(decode_job& job, const decode_options& options) {
  if (job.wav) {
    wav_call(job, options);
    return;
  }
  if (job.infile) {
    if (!job.infile->step()) job.state = phase::done;
    return;
  }
  switch (job.state) {
    case phase::first_frame: {
      if (!job.stream->has_first_frame()) {
        if (options.seek_ms) job.state = phase::start;  // the seek needs no first frame
        else if (open_output(job, options)) job.state = phase::decoding;
        break;
      }
      bool input_ended = false;
      const int32_t result = job.stream->first_frame_call(&input_ended);
      if (result == MODULE_OK) {
        job.state = phase::start;
      } else if (result != MODULE_ERR_NO_DATA) {
        fail(job, "dec_first_frame returned " + std::to_string(result) + ": the stream cannot be decoded");
      } else if (input_ended) {
        say_no_audio(job.request.input, std::nullopt);  // no seek was tried yet
        stop_failed(job);
      }
      break;
    }
    case phase::start: start_playback(job, options); break;
    case phase::decoding: decode_call(job, options); break;
    case phase::done: break;
  }
}

// The Ogg road: packets of the file's first stream for the module its first packet names.
// Damaged pages are told and make the run fail, but what remains is still decoded.
void start_ogg_job(decode_job& job, plugin_folder& folder, const std::vector<uint8_t>& bytes,
                   const decode_options& options) {
  ogg_stream_setup ogg = open_ogg_stream(folder, bytes, options.decoder);
  for (const std::string& line : ogg.damage) say(job, line);
  if (!ogg.ended_early.empty()) say(job, ogg.ended_early);
  job.failed = !ogg.damage.empty() || !ogg.ended_early.empty();
  if (!ogg.stream) return fail(job, ogg.error);
  job.stream = std::move(ogg.stream);
  if (const int32_t opened = job.stream->open(); opened != MODULE_OK)
    fail(job, "dec_open returned " + std::to_string(opened));
}

// An infile module's stream, for the decoder module of the codec it names.
void start_paired_job(decode_job& job, plugin_folder& folder, std::unique_ptr<infile_stream> infile,
                      const decode_options& options) {
  paired_stream_setup paired = pair_with_decoder(folder, std::move(infile), options.decoder);
  if (!paired.stream) return fail(job, paired.error);
  job.stream = std::move(paired.stream);
  if (const int32_t opened = job.stream->open(); opened != MODULE_OK)
    fail(job, "dec_open returned " + std::to_string(opened));
}

// A file that the player's parser cannot hand to a decoder goes to the infile module that
// lists its extension; false when there is none.
bool start_infile(decode_job& job, plugin_folder& folder, const decode_options& options) {
  const module_match infile = folder.find_infile(job.request.input);
  if (!infile) return false;
  register_input_file(job.request.input);
  if (resolves_to_input_file(job.request.output)) {
    fail(job, "the output " + job.request.output + " is an input file");
    return true;
  }
  job.infile = std::make_unique<infile_decode>(*infile.table<infile_module_table>(), job.request, options, job.mixer);
  if (!job.infile->start()) job.state = phase::done;
  if (std::unique_ptr<infile_stream> handed = job.infile->handed_stream()) {
    job.infile.reset();
    start_paired_job(job, folder, std::move(handed), options);
  }
  return true;
}

}  // namespace

namespace {

const struct {
  const char* extension;
  uint32_t codec;
} parser_file_types[] = {{".mp3", 0x55}, {".mp2", 0x50}};

}  // namespace

bool is_wav_path(const std::string& path) {
  return ::strcasecmp(std::filesystem::path(path).extension().string().c_str(), ".wav") == 0;
}

uint32_t codec_for_path(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  for (const auto& type : parser_file_types)
    if (::strcasecmp(extension.c_str(), type.extension) == 0) return type.codec;
  return 0;
}

std::string extensions_of_codec(uint32_t codec) {
  std::string extensions;
  for (const auto& type : parser_file_types)
    if (type.codec == codec) extensions.append(extensions.empty() ? "" : " ").append(type.extension);
  return extensions;
}

int decode_files(plugin_folder& folder, const std::vector<decode_request>& requests, const decode_options& options) {
  std::unique_ptr<mixer_road> mixer;
  if (options.mixer.wanted()) {
    std::string error;
    mixer = mixer_road::open(folder, options.mixer, &error);
    if (!mixer) {
      std::fprintf(stderr, "zhost decode: %s\n", error.c_str());
      return 1;
    }
  }
  std::vector<std::unique_ptr<decode_job>> jobs;
  for (const decode_request& request : requests) {
    auto job = std::make_unique<decode_job>();
    job->request = request;
    job->mixer = mixer.get();
    jobs.push_back(std::move(job));
  }
  for (auto& job : jobs) {
    if (is_wav_path(job->request.input)) {
      std::string error;
      job->wav = read_wav_file(job->request.input, &error);
      register_input_file(job->request.input);
      if (!job->wav) {
        fail(*job, error);
      } else if (resolves_to_input_file(job->request.output)) {
        fail(*job, "the output " + job->request.output + " is an input file");
      }
      continue;
    }
    const uint32_t codec = codec_for_path(job->request.input);
    std::vector<uint8_t> bytes;
    const bool ogg = is_ogg_path(job->request.input);
    if (codec == 0 && !ogg && start_infile(*job, folder, options)) continue;
    if (codec == 0 && !ogg) {
      fail(*job, "no decoder or infile module is known for this file type");
      continue;
    }
    if (!read_file_bytes(job->request.input, bytes)) {
      fail(*job, "cannot read the file");
      continue;
    }
    if (codec == 0x50 || codec == 0x55)
      job->bytes_after_frames = bytes_after_mpeg_frames(bytes.data(), bytes.size(), leading_id3v2_bytes(bytes.data(), bytes.size()));
    register_input_file(job->request.input);
    if (resolves_to_input_file(job->request.output)) {
      fail(*job, "the output " + job->request.output + " is an input file");
      continue;
    }
    if (ogg) {
      start_ogg_job(*job, folder, bytes, options);
      continue;
    }
    const module_match decoder = folder.find_decoder(codec);
    if (!decoder) {
      fail(*job, folder.missing_decoder(codec));
      for (const std::string& error : folder.load_errors()) say(*job, error);
      continue;
    }
    decoder_settings settings = options.decoder;
    settings.codec_id = codec;
    job->stream = std::make_unique<decoder_stream>(*decoder.table<decoder_module_table>(), std::move(bytes), settings,
                                                   decoder.library);
    const int32_t opened = job->stream->open();
    if (opened != MODULE_OK) fail(*job, "dec_open returned " + std::to_string(opened));
  }
  // As a player plays a list: each input to its end before the next.
  for (auto& job : jobs)
    while (job->state != phase::done) advance(*job, options);
  int status = 0;
  for (auto& job : jobs) {
    if (job->infile && !job->infile->finish()) job->failed = true;
    if (job->stream) {
      job->stream->close();
      for (const std::string& fault : job->stream->faults()) say(*job, "decoder fault: " + fault);
      if (!job->stream->faults().empty()) job->failed = true;
    }
    if (!finish_decode_output(job->writer, job->request.input, job->request.output, options.seek_ms)) job->failed = true;
    // Lost only in what follows the last frame: no audio is missing, as for a trailing tag.
    if (job->stream_errors && !job->output_after_loss && job->bytes_after_frames) {
      say(*job, std::to_string(job->bytes_after_frames) + " bytes after the last frame are not audio");
    } else if (job->stream_errors) {
      if (!job->output_after_loss) say(*job, lost_stream);
      job->failed = true;
    }
    if (job->failed) status = 1;
  }
  return status;
}

}  // namespace zhost
