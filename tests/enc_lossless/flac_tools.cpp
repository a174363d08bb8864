/*
 * Generates repeatable interleaved 16-bit test signals, encodes them to FLAC through the encoder
 * library, and runs the flac and metaflac command-line tools on the results as an independent
 * check. A pcm value links the steps: the generators fill it, encode_file compresses it, and the
 * raw and WAV writers store it uncompressed. Channel c of frame i sits at i * channels + c
 * throughout. The encoder is initialised once, fed blocks in signal order and closed before its
 * MD5 digest goes into the file header.
 */
#include "flac_tools.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

#include "encode.h"
#include "tag_list.h"

namespace flac_test {

using namespace zintaro::lossless;

// mkdtemp overwrites the X characters in place, hence the mutable string. If it fails, path_ falls
// back to the shared temporary directory.
temp_dir::temp_dir(const std::string& tag) {
  std::string pattern = (fs::temp_directory_path() / ("zintaro-flac-" + tag + "-XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  path_ = made != nullptr ? fs::path(made) : fs::temp_directory_path();
}

// The shared temporary directory is the constructor's fallback and must survive. The error_code
// overload keeps a failed removal from throwing out of a destructor.
temp_dir::~temp_dir() {
  std::error_code ignored;
  if (path_ != fs::temp_directory_path()) fs::remove_all(path_, ignored);
}

// The calloc block has to be released with free, not delete. encode_file reads block_size back
// after init, which must have replaced the 0 by then: its split loop would never end with
// zero-length blocks.
params_holder::params_holder(int32_t channels, int32_t rate, int32_t level)
    : p(static_cast<encoder_params*>(std::calloc(1, sizeof(encoder_params)))) {
  p->channels = channels;
  p->sample_rate = rate;
  p->bits_per_sample = 16;
  p->compression_level = level;
  p->order_method = -1;
  p->stereo_method = -1;
  p->block_size = 0;
  p->padding_size = -1;
  p->max_lpc_order = -1;
}

// Close needs the block still allocated, so it precedes free. After a completed encode_file this
// is the second close on the same parameters.
params_holder::~params_holder() {
  quorril_encode_close(p);
  std::free(p);
}

namespace {

struct lcg {
  uint32_t state;
  uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state;
  }
  // Dropping the low 8 bits leaves a 24-bit value, so the int32_t stays non-negative before the
  // remainder. For amplitude 300 the remainder is 0..600 and the result -300..300.
  int32_t uniform(int32_t amplitude) {
    return static_cast<int32_t>(next() >> 8) % (2 * amplitude + 1) - amplitude;
  }
};

int16_t clamp16(double v) {
  if (v > 32767.0) return 32767;
  if (v < -32768.0) return -32768;
  return static_cast<int16_t>(std::lrint(v));
}

}  // namespace

pcm make_silence(int32_t channels, size_t frames, int32_t rate) {
  pcm p{channels, rate, std::vector<int16_t>(frames * static_cast<size_t>(channels), 0)};
  return p;
}

pcm make_sine(int32_t channels, size_t frames, double hz, double amplitude, int32_t rate) {
  pcm p{channels, rate, {}};
  p.samples.resize(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / rate + 0.3 * c;
      p.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = clamp16(amplitude * std::sin(phase));
    }
  }
  return p;
}

pcm make_square(int32_t channels, size_t frames, size_t period, int32_t rate) {
  pcm p{channels, rate, {}};
  p.samples.resize(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    // Period 100 gives 50 frames of 32767, then 50 of -32768. An odd period comes out one frame
    // shorter, and a period below 2 would divide by zero.
    const int16_t v = (i / (period / 2)) % 2 == 0 ? int16_t{32767} : int16_t{-32768};
    for (int32_t c = 0; c < channels; ++c) p.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = v;
  }
  return p;
}

pcm make_noise(int32_t channels, size_t frames, uint32_t seed, int32_t amplitude, int32_t rate) {
  pcm p{channels, rate, {}};
  p.samples.resize(frames * static_cast<size_t>(channels));
  lcg g{seed};
  // One generator runs through the interleaved samples, so the channels differ. The cast does not
  // clamp, so amplitude must not exceed 32767.
  for (int16_t& s : p.samples) s = static_cast<int16_t>(g.uniform(amplitude));
  return p;
}

pcm make_mixed(int32_t channels, size_t frames, int32_t rate) {
  pcm p{channels, rate, {}};
  p.samples.resize(frames * static_cast<size_t>(channels));
  lcg g{12345u};
  for (size_t i = 0; i < frames; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      double v = 0;
      // The noisy cases share one generator, so their values depend on the channel count as well
      // as the fixed seed.
      switch (c % 4) {
        case 0: v = 12000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate) + g.uniform(300); break;
        case 1: v = g.uniform(20000); break;
        case 2: v = static_cast<double>(static_cast<int32_t>(i % 2000) * 30 - 30000); break;
        // Frames 0..699 are silent and 700..2099 carry the tone, then the pattern repeats.
        default: v = (i / 700) % 3 == 0 ? 0.0 : 8000.0 * std::sin(2.0 * M_PI * 97.0 * static_cast<double>(i) / rate); break;
      }
      p.samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = clamp16(v);
    }
  }
  return p;
}

encode_result encode_file(const pcm& input, const fs::path& out, const encode_options& options) {
  encode_result result;
  params_holder holder(input.channels, input.sample_rate, options.level);
  encoder_params* params = holder.p;
  params->total_samples = static_cast<int32_t>(input.frames());
  params->padding_size = options.padding;
  if (!options.tags.empty()) tag_list_set_codepage(params, nullptr);
  for (const auto& [key, value] : options.tags) tag_list_add(params, key.c_str(), value.c_str());
  const int32_t header_length = quorril_encode_init(params);
  if (header_length <= 0) {
    result.error = "set-up refused";
    return result;
  }
  result.block_size = params->block_size;
  result.max_frame_size = params->max_frame_size;
  std::vector<uint8_t> file(params->header_buffer, params->header_buffer + header_length);
  std::vector<uint8_t> frame(static_cast<size_t>(params->max_frame_size));

  std::vector<size_t> lengths;
  // With a block size of 4096, 10000 frames split into 4096, 4096 and 1808; empty input gives no
  // blocks.
  for (size_t left = input.frames(); left > 0;) {
    const size_t take = std::min(left, static_cast<size_t>(result.block_size));
    lengths.push_back(take);
    left -= take;
  }
  size_t position = 0;
  uint32_t written = 0;
  result.ok = true;
  for (size_t length : lengths) {
    params->block_size = static_cast<int32_t>(length);
    const int32_t bytes = quorril_encode_frame(params, frame.data(), input.samples.data() + position * static_cast<size_t>(input.channels));
    position += length;
    written += static_cast<uint32_t>(length);
    // A refused block marks the whole result failed, but later blocks are still encoded and the
    // file is still written.
    if (bytes <= 0) {
      result.ok = false;
      result.error = "frame refused";
      continue;
    }
    result.largest_frame = std::max(result.largest_frame, bytes);
    result.frames_written += 1;
    file.insert(file.end(), frame.begin(), frame.begin() + bytes);
  }
  quorril_encode_close(params);
  // STREAMINFO data starts at file byte 8, after the stream marker and block header. The low 32
  // bits of its sample count lie at bytes 22..25, high byte first, and the MD5 at 26..41.
  file[22] = static_cast<uint8_t>(written >> 24);
  file[23] = static_cast<uint8_t>(written >> 16);
  file[24] = static_cast<uint8_t>(written >> 8);
  file[25] = static_cast<uint8_t>(written);
  if (written != 0) std::memcpy(file.data() + 26, params->md5_digest, 16);
  std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return result;
}

// An empty string means success. With -w flac treats warnings as errors, and text printed with
// status 0 counts as failure too.
std::string flac_test_file(const fs::path& file) {
  const command_result r = run_command("flac -t -s -w " + quoted(file));
  if (r.status == 0 && r.output.empty()) return std::string();
  return r.output.empty() ? std::string("flac -t failed") : r.output;
}

// Bytes join low first: 0x00, 0x80 gives 0x8000, which is -32768. An odd last byte is dropped.
bool read_raw(const fs::path& file, std::vector<int16_t>& samples) {
  const std::vector<uint8_t> bytes = read_file(file);
  samples.resize(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return true;
}

// On failure samples stays untouched and error takes the tool's output. The scratch file appends
// to the full name, so a.flac decodes to a.flac.raw.
bool flac_decode_raw(const fs::path& file, std::vector<int16_t>& samples, std::string& error) {
  const fs::path raw = file.string() + ".raw";
  const command_result r = run_command("flac -d -s -f --force-raw-format --endian=little --sign=signed -o " +
                                       quoted(raw) + " " + quoted(file));
  if (r.status != 0) {
    error = r.output;
    return false;
  }
  read_raw(raw, samples);
  std::error_code ignored;
  fs::remove(raw, ignored);
  return true;
}

std::string metaflac_list(const fs::path& file) { return run_command("metaflac --list " + quoted(file)).output; }

namespace {

// The samples as little-endian 16-bit bytes.
std::vector<uint8_t> sample_bytes(const pcm& input) {
  std::vector<uint8_t> bytes(input.samples.size() * 2);
  for (size_t i = 0; i < input.samples.size(); ++i) {
    // Through uint16_t a negative value splits as plain bits: -2 is 0xFFFE, stored as FE FF.
    const auto v = static_cast<uint16_t>(input.samples[i]);
    bytes[2 * i] = static_cast<uint8_t>(v);
    bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
  }
  return bytes;
}

void save_bytes(const fs::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void write_raw(const pcm& input, const fs::path& file) { save_bytes(file, sample_bytes(input)); }

void write_wav(const pcm& input, const fs::path& file) {
  const std::vector<uint8_t> samples = sample_bytes(input);
  const uint32_t data_bytes = static_cast<uint32_t>(samples.size());
  std::vector<uint8_t> bytes(44);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
  };
  auto put16 = [&](size_t at, uint32_t v) {
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  std::memcpy(bytes.data(), "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 100 stereo frames give 400 data bytes and a
  // size of 436.
  put32(4, 36 + data_bytes);
  std::memcpy(bytes.data() + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, 1);
  put16(22, static_cast<uint32_t>(input.channels));
  put32(24, static_cast<uint32_t>(input.sample_rate));
  put32(28, static_cast<uint32_t>(input.sample_rate * input.channels * 2));
  put16(32, static_cast<uint32_t>(input.channels * 2));
  put16(34, 16);
  std::memcpy(bytes.data() + 36, "data", 4);
  put32(40, data_bytes);
  bytes.insert(bytes.end(), samples.begin(), samples.end());
  save_bytes(file, bytes);
}

}  // namespace flac_test
