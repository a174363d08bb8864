/*
 * Turns an input path into a pcm_input that hands out interleaved samples block by block.
 * open_pcm_input tries Ogg, then a codec known from the path, then an infile module, and last a
 * WAV file. Compressed streams pass through decode_whole_stream, which gathers their samples as
 * 32-bit floats in a wav_audio; a WAV file whose head parses stays on disk and is read as needed.
 * Both end up in wav_input, whose read() moves one position forward and returns a span over its
 * own buffers, good until the next read.
 */
#include "writer_road/writer_inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "decode_road/decode_run.h"
#include "decode_road/decoder_stream.h"
#include "decode_road/infile_pairing.h"
#include "decode_road/infile_render.h"
#include "decode_road/ogg_road.h"
#include "formats/id3_tags.h"
#include "formats/ogg_comment_tags.h"
#include "formats/wav_reader.h"
#include "services/file_bytes.h"

namespace zhost {

namespace {

// PCM held whole in memory (a decoded stream), or read from a WAV file block by block as the
// player reads it, so that a long input is never held whole.
class wav_input : public pcm_input {
 public:
  // Members are initialised in the order of their declaration, so audio_ already holds the
  // moved-in samples when total_frames_ asks for their count. Declaring total_frames_ above audio_
  // would break this.
  explicit wav_input(wav_audio audio) : audio_(std::move(audio)), total_frames_(audio_.frames()) {}
  wav_input(wav_audio audio, writer_tags tags)
      : audio_(std::move(audio)), tags_(std::move(tags)), total_frames_(audio_.frames()) {}
  // Here audio_ brings the format only, and its data becomes the buffer of the current block.
  // Takes over the file handle. The division drops a partial last frame: 10 bytes of 16-bit stereo
  // make 10 / 4 = 2 frames.
  wav_input(wav_audio format, std::FILE* file, uint64_t data_bytes)
      : audio_(std::move(format)), file_(file, std::fclose),
        total_frames_(data_bytes / (audio_.channels * (audio_.bits_per_sample / 8))) {}

  pcm_layout layout() const override { return layout_of(audio_); }
  uint32_t sample_rate() const override { return audio_.sample_rate; }
  uint64_t total_frames() const override { return total_frames_; }
  writer_tags tags() const override { return tags_; }

  std::span<uint8_t> read(const pcm_layout& target, std::size_t max_frames) override {
    // next_frame_ does not pass total_frames_, so the subtraction cannot wrap; at the end of the
    // input it gives 0 frames.
    const uint64_t frames = std::min<uint64_t>(max_frames, total_frames_ - next_frame_);
    uint64_t first = next_frame_ * audio_.channels;
    std::size_t count = static_cast<std::size_t>(frames * audio_.channels);
    next_frame_ += frames;
    const std::size_t bytes = audio_.bits_per_sample / 8;
    if (file_) {
      // The block alone is in memory; a file cut short ends the input at its last whole frame.
      audio_.data.resize(count * bytes);
      const std::size_t got = std::fread(audio_.data.data(), 1, audio_.data.size(), file_.get());
      count = got / (audio_.channels * bytes) * audio_.channels;
      // The buffer starts at this block, so the offset into the whole input no longer applies.
      first = 0;
      // Marks the input as used up, so that the next call asks for 0 frames.
      if (count * bytes < audio_.data.size()) next_frame_ = total_frames_;
    }
    // The conversions follow the sample form of the target but not its channel count: samples keep
    // the input's own channels, and the caller must ask with that count.
    if (target.is_float) return floats(first, count, target.scale_bits);
    if (target.bits == 16) {
      wav_samples_int16(audio_, first, count, ints_);
      return {reinterpret_cast<uint8_t*>(ints_.data()), ints_.size() * sizeof(int16_t)};
    }
    // A writer that takes what the player delivers gets the samples as stored.
    raw_.assign(audio_.data.begin() + static_cast<std::ptrdiff_t>(first * bytes),
                audio_.data.begin() + static_cast<std::ptrdiff_t>((first + count) * bytes));
    // raw_ is a copy, so a caller that changes the block in place leaves the samples in audio_ as
    // they were.
    return raw_;
  }

 private:
  std::span<uint8_t> floats(uint64_t first, std::size_t count, uint32_t scale_bits) {
    wav_samples_float(audio_, first, count, scale_bits, floats_);
    return {reinterpret_cast<uint8_t*>(floats_.data()), floats_.size() * sizeof(float)};
  }

  wav_audio audio_;
  writer_tags tags_;
  // Null for an input held in memory; read() tells the two kinds apart by it.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_{nullptr, std::fclose};
  uint64_t total_frames_ = 0;
  uint64_t next_frame_ = 0;
  std::vector<float> floats_;
  std::vector<int16_t> ints_;
  std::vector<uint8_t> raw_;
};

// The first bytes of a WAV file tell its format and where its samples lie; a file whose data
// chunk lies further in is read whole.
constexpr std::size_t WAV_HEAD_BYTES = 1 << 16;

void say_wav_warning(const std::string& path, const wav_audio& audio) {
  if (!audio.warning.empty()) std::fprintf(stderr, "zhost: %s: %s\n", path.c_str(), audio.warning.c_str());
}

// Streams from disk when the head is enough to parse. Otherwise read_wav_file takes the whole
// file, and its error is the one reported; that of the first parse is dropped.
std::unique_ptr<pcm_input> open_wav_input(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  struct stat status {};
  // The size and the later seek need a regular file; anything else goes to the whole-file reader.
  if (file && ::fstat(::fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode)) {
    std::vector<uint8_t> head(std::min<uint64_t>(WAV_HEAD_BYTES, static_cast<uint64_t>(status.st_size)));
    head.resize(std::fread(head.data(), 1, head.size(), file.get()));
    std::string error;
    std::optional<wav_layout> layout = parse_wav_layout(head, static_cast<uint64_t>(status.st_size), &error);
    if (layout && std::fseek(file.get(), static_cast<long>(layout->data_offset), SEEK_SET) == 0) {
      say_wav_warning(path, layout->format);
      if (layout->data_size == 0) throw no_audio_found(path);
      return std::make_unique<wav_input>(std::move(layout->format), file.release(), layout->data_size);
    }
  }
  std::string error;
  std::optional<wav_audio> audio = read_wav_file(path, &error);
  if (!audio) throw std::runtime_error(error);
  say_wav_warning(path, *audio);
  if (audio->frames() == 0) throw no_audio_found(path);
  return std::make_unique<wav_input>(std::move(*audio));
}

std::vector<uint8_t> read_input(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!read_file_bytes(path, bytes)) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// The player plays a compressed file through the decoder module of its codec; the whole stream
// is decoded first so that its length and form are known before the writer opens.
wav_audio decode_whole_stream(const std::string& path, decoder_stream& stream) {
  if (const int32_t opened = stream.open(); opened != MODULE_OK)
    throw std::runtime_error(path + ": dec_open returned " + std::to_string(opened));
  // The probe makes a file without a first frame fail early; restart() follows it so that the loop
  // below begins afresh.
  if (stream.first_frame() != MODULE_OK) throw no_audio_found(path);
  stream.restart();

  wav_audio audio;
  audio.sample_rate = stream.audio().sample_rate;
  audio.channels = stream.output_channels();
  audio.channel_mask = stream.channel_mask();
  audio.bits_per_sample = 32;
  audio.is_float = true;
  std::vector<float> samples;
  for (decode_step step = stream.decode();; step = stream.decode()) {
    // These three errors do not stop the run: the loop goes on until a step has its end set. Any
    // other code is thrown.
    const bool usable = step.result == MODULE_OK || step.result == MODULE_ERR_NO_DATA ||
                        step.result == MODULE_ERR_NO_OUTPUT || step.result == MODULE_ERR_STREAM;
    if (!usable) throw std::runtime_error(path + ": dec_decode returned " + std::to_string(step.result));
    if (step.count != 0) {
      stream.unit_samples(step, samples);
      const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
      audio.data.insert(audio.data.end(), bytes, bytes + samples.size() * sizeof(float));
    }
    // Tested after the samples are stored, because the last step may carry some too.
    if (step.end) break;
  }
  // Faults are printed before the test for empty audio, so they are shown even when nothing came
  // out.
  stream.close();
  for (const std::string& fault : stream.faults()) std::fprintf(stderr, "zhost convert: decoder fault: %s\n", fault.c_str());
  if (audio.data.empty()) throw no_audio_found(path);
  return audio;
}

wav_audio decode_whole_file(const std::string& path, std::vector<uint8_t> bytes, uint32_t codec, plugin_folder& folder) {
  const module_match decoder = folder.find_decoder(codec);
  if (!decoder) throw std::runtime_error(path + ": no decoder module for its codec in " + folder.directory());
  decoder_settings settings;
  settings.codec_id = codec;
  decoder_stream stream(*decoder.table<decoder_module_table>(), std::move(bytes), settings, decoder.library);
  return decode_whole_stream(path, stream);
}

// Opus and Speex in Ogg, through the stand-in's Ogg road.
wav_audio decode_ogg_file(const std::string& path, const std::vector<uint8_t>& bytes, plugin_folder& folder) {
  ogg_stream_setup ogg = open_ogg_stream(folder, bytes, decoder_settings{});
  // Damage is reported and decoding goes on, while a missing stream or an early end stops the
  // conversion. The damage lines come first so that they appear in those cases too.
  for (const std::string& line : ogg.damage) std::fprintf(stderr, "zhost convert: %s: %s\n", path.c_str(), line.c_str());
  if (!ogg.stream) throw std::runtime_error(path + ": " + ogg.error);
  if (!ogg.ended_early.empty()) throw std::runtime_error(path + ": " + ogg.ended_early);
  return decode_whole_stream(path, *ogg.stream);
}

}  // namespace

// The first test that fits wins, so a path with a known codec does not reach the infile modules.
std::unique_ptr<pcm_input> open_pcm_input(const std::string& path, plugin_folder& folder) {
  if (is_ogg_path(path)) {
    // A file of another kind under an Ogg name is left to the WAV parser.
    const std::vector<uint8_t> bytes = read_input(path);
    if (starts_with_ogg_page(bytes))
      return std::make_unique<wav_input>(decode_ogg_file(path, bytes, folder), ogg_comment_tags(bytes));
  }
  if (const uint32_t codec = codec_for_path(path); codec != 0) {
    std::vector<uint8_t> bytes = read_input(path);
    // Must come before the call below, which moves the bytes away.
    writer_tags tags = id3_tags_of(bytes);
    return std::make_unique<wav_input>(decode_whole_file(path, std::move(bytes), codec, folder), std::move(tags));
  }
  if (const module_match infile = folder.find_infile(path)) {
    infile_render rendered = render_infile(*infile.table<infile_module_table>(), path);
    // An infile module either hands over a stream for a decoder module or has rendered the audio
    // itself; only the second way brings a title.
    if (rendered.handed) {
      paired_stream_setup paired = pair_with_decoder(folder, std::move(rendered.handed), decoder_settings{});
      if (!paired.stream) throw std::runtime_error(path + ": " + paired.error);
      return std::make_unique<wav_input>(decode_whole_stream(path, *paired.stream));
    }
    if (rendered.audio.frames() == 0) throw no_audio_found(path);
    writer_tags tags;
    tags.title = std::move(rendered.title);
    return std::make_unique<wav_input>(std::move(rendered.audio), std::move(tags));
  }
  return open_wav_input(path);
}

}  // namespace zhost
