/*
 * Parses a RIFF header into a wav_layout, keeps the sample bytes as stored, and converts them to
 * floats or 16-bit integers on request. read_wav_file loads the file and hands it to parse_wav,
 * which relies on parse_wav_layout for the checks and then cuts the buffer down to the samples.
 * The converters depend on what those checks establish: bits_per_sample is 8, 16, 24 or 32, and
 * float samples have 32 bits. They do not check their index or range, so callers must stay within
 * samples().
 */
#include "formats/wav_reader.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "services/file_bytes.h"

namespace zhost {

namespace {

uint32_t get16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | (get16(p + 2) << 16); }

// Returns false so that a caller can report and fail at once; a null `error` drops the text.
bool fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

int32_t sample_24(const uint8_t* p) {
  const uint32_t raw = p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16);
  // Moves the sample's sign bit to bit 31 and shifts back arithmetically, which extends the sign:
  // FF FF FF becomes 0xFFFFFF00 and then -1.
  return static_cast<int32_t>(raw << 8) >> 8;
}

int32_t integer_sample(const uint8_t* p, uint32_t bytes) {
  switch (bytes) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -128 and 255 becomes 127.
    case 1: return static_cast<int32_t>(p[0]) - 128;
    case 2: return static_cast<int16_t>(get16(p));
    case 3: return sample_24(p);
    default: return static_cast<int32_t>(get32(p));
  }
}

// Integer samples of `Bytes` bytes as floats at `factor` times their value, one tight loop per
// width: a long input must cost little next to the encoder.
template <unsigned Bytes>
void integers_to_floats(const uint8_t* in, std::size_t count, double factor, float* out) {
  for (std::size_t i = 0; i < count; ++i, in += Bytes) out[i] = static_cast<float>(integer_sample(in, Bytes) * factor);
}

void floats_to_floats(const uint8_t* in, std::size_t count, double factor, float* out) {
  if (count == 0) return;  // an empty block may have no storage behind it
  // Copied as bytes, because the input need not be aligned for float.
  std::memcpy(out, in, count * sizeof(float));
  if (factor != 1.0)
    for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<float>(out[i] * factor);
}

}  // namespace

// `head` may be just the start of the file, as long as it reaches the data chunk's header. The
// chunks are walked until "data", so a fmt chunk has to come before it; otherwise the error is "no
// fmt chunk". Sizes are judged by `file_size`, not by the length of `head`.
std::optional<wav_layout> parse_wav_layout(const std::vector<uint8_t>& head, uint64_t file_size, std::string* error) {
  if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "WAVE", 4) != 0) {
    fail(error, "not a RIFF WAVE file");
    return std::nullopt;
  }
  wav_layout layout;
  wav_audio& audio = layout.format;
  bool have_format = false, have_data = false;
  uint32_t format_tag = 0, block_align = 0;
  uint64_t stated_data_bytes = 0;
  size_t position = 12;
  while (position + 8 <= head.size()) {
    const uint8_t* chunk = head.data() + position;
    const uint64_t size = get32(chunk + 4);
    const size_t body = position + 8;
    const size_t available = head.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      const uint8_t* f = head.data() + body;
      format_tag = get16(f);
      audio.channels = get16(f + 2);
      audio.sample_rate = get32(f + 4);
      block_align = get16(f + 12);
      audio.bits_per_sample = get16(f + 14);
      // The extensible format keeps the real tag in the first two bytes of its subformat GUID, 24
      // bytes into the chunk.
      if (format_tag == 0xFFFE && size >= 40 && available >= 40) format_tag = get16(f + 24);
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // A streamed file may state a larger size (or 0xFFFFFFFF) than it holds.
      const uint64_t held = file_size > body ? file_size - body : 0;
      layout.data_offset = body;
      // With a file of 1000 bytes and the samples starting at 44, a stated size of 0xFFFFFFFF is
      // cut to 956.
      layout.data_size = size < held ? size : held;
      stated_data_bytes = size;
      have_data = true;
      break;
    }
    // RIFF chunks are padded to an even length: a 5-byte chunk at 36 puts the next one at 36 + 8 +
    // 5 + 1 = 50.
    position = body + static_cast<size_t>(size) + (size & 1);
  }
  if (!have_format || !have_data) {
    fail(error, have_format ? "no data chunk" : "no fmt chunk");
    return std::nullopt;
  }
  if (audio.channels == 0 || audio.sample_rate == 0) {
    fail(error, "no channels or no sample rate");
    return std::nullopt;
  }
  if (audio.channels > MAX_PLAYER_CHANNELS) {
    fail(error, std::to_string(audio.channels) + " channels; the player takes at most " +
                    std::to_string(MAX_PLAYER_CHANNELS));
    return std::nullopt;
  }
  // Samples narrower than their container (12 bits in 16) sit in its top bits, so they are
  // read at the container's width.
  const uint32_t width = (audio.bits_per_sample + 7) / 8;
  // Passing this check also means that block_align is not zero, which the divisions by frame_bytes
  // below need. For 12-bit stereo the width is 2 and block_align must be 4.
  if (width == 0 || block_align != audio.channels * width) {
    fail(error, "the header's fields disagree: block_align " + std::to_string(block_align) + " for " +
                    std::to_string(audio.channels) + " channels of " + std::to_string(audio.bits_per_sample) +
                    " bits");
    return std::nullopt;
  }
  // Float is accepted at 4 bytes only; a 64-bit float file has tag 3 as well and falls into the
  // error branch.
  if (format_tag == 3 && width == 4) {
    audio.is_float = true;
  } else if (format_tag != 1 || width > 4) {
    fail(error, "unsupported WAV sample format (tag " + std::to_string(format_tag) + ", " +
                    std::to_string(audio.bits_per_sample) + " bits)");
    return std::nullopt;
  }
  // From here on the field holds the container's width, so 12 bits become 16 and the readers can
  // divide by 8.
  audio.bits_per_sample = width * 8;
  const uint64_t frame_bytes = block_align;
  // Drops a partial frame at the end: 10 bytes of 4-byte frames leave 8.
  layout.data_size = layout.data_size / frame_bytes * frame_bytes;
  // A streamed file states 0 or 0xFFFFFFFF: it holds what it holds.
  const bool stated = stated_data_bytes != 0 && stated_data_bytes != 0xFFFFFFFF;
  // Both sides are rounded to whole frames, so a stated size of 10 with 8 bytes kept gives no
  // warning at 4 bytes a frame.
  if (stated && layout.data_size < stated_data_bytes / frame_bytes * frame_bytes)
    audio.warning = "the data chunk ends after " + std::to_string(layout.data_size / frame_bytes) +
                    " frames; its header states " + std::to_string(stated_data_bytes / frame_bytes);
  return layout;
}

// Takes the file by value, so a caller that moves its buffer in avoids a copy.
std::optional<wav_audio> parse_wav(std::vector<uint8_t> file, std::string* error) {
  std::optional<wav_layout> layout = parse_wav_layout(file, file.size(), error);
  if (!layout) return std::nullopt;
  // The samples stay in the file's own buffer: a long input is not copied a second time.
  file.resize(static_cast<std::size_t>(layout->data_offset + layout->data_size));
  // The tail is cut before the front, because data_offset is valid only while the header is still
  // in place. The remaining samples move down to the start of the buffer.
  file.erase(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(layout->data_offset));
  layout->format.data = std::move(file);
  return std::move(layout->format);
}

std::optional<wav_audio> read_wav_file(const std::string& path, std::string* error) {
  std::vector<uint8_t> file;
  if (!read_file_bytes(path, file)) {
    fail(error, "cannot read " + path);
    return std::nullopt;
  }
  std::optional<wav_audio> audio = parse_wav(std::move(file), error);
  // parse_wav has already set the text, and only the path is put in front of it.
  if (!audio && error) *error = path + ": " + *error;
  return audio;
}

float wav_sample_unit(const wav_audio& audio, uint64_t index) {
  const uint32_t bytes = audio.bits_per_sample / 8;
  const uint8_t* p = audio.data.data() + index * bytes;
  if (audio.is_float) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
  }
  // Full scale is 2^(bits - 1): for 16 bits -32768 / 32768 gives -1.0, while 32767 stays just
  // below 1.0.
  const double full_scale = std::ldexp(1.0, static_cast<int>(audio.bits_per_sample) - 1);
  return static_cast<float>(integer_sample(p, bytes) / full_scale);
}

void wav_samples_float(const wav_audio& audio, uint64_t first, uint64_t count, unsigned scale_bits,
                       std::vector<float>& out) {
  out.resize(count);
  const unsigned bytes = audio.bits_per_sample / 8;
  const uint8_t* in = audio.data.data() + first * bytes;
  // Full scale of the input to the scale asked for: a power of two, so exact.
  const int input_bits = audio.is_float ? 1 : static_cast<int>(audio.bits_per_sample);
  // 16-bit input with scale_bits 1 gets 2^-15, so 16384 becomes 0.5. Float input counts as 1 bit,
  // since its full scale is already 1.0; with scale_bits 16 it is multiplied by 32768.
  const double factor = std::ldexp(1.0, static_cast<int>(scale_bits) - input_bits);
  const std::size_t n = static_cast<std::size_t>(count);
  if (audio.is_float) {
    floats_to_floats(in, n, factor, out.data());
  } else if (bytes == 1) {
    integers_to_floats<1>(in, n, factor, out.data());
  } else if (bytes == 2) {
    integers_to_floats<2>(in, n, factor, out.data());
  } else if (bytes == 3) {
    integers_to_floats<3>(in, n, factor, out.data());
  } else {
    integers_to_floats<4>(in, n, factor, out.data());
  }
}

void wav_samples_int16(const wav_audio& audio, uint64_t first, uint64_t count, std::vector<int16_t>& out) {
  const uint32_t bytes = audio.bits_per_sample / 8;
  out.resize(count);
  if (!audio.is_float && bytes == 2) {  // stored as the writer wants it (little-endian hosts)
    std::memcpy(out.data(), audio.data.data() + first * 2, count * 2);
    return;
  }
  for (uint64_t i = 0; i < count; ++i) {
    const uint8_t* p = audio.data.data() + (first + i) * bytes;
    int32_t value;
    if (audio.is_float) {
      const double scaled = std::nearbyint(static_cast<double>(wav_sample_unit(audio, first + i)) * 32768.0);
      // Clamped while still a double, before the cast: 1.0 scales to 32768, which does not fit and
      // becomes 32767, whereas -1.0 fits exactly as -32768.
      value = scaled > 32767 ? 32767 : scaled < -32768 ? -32768 : static_cast<int32_t>(scaled);
    } else if (bytes == 1) {
      // Fills the upper byte: 255 is read as 127 and becomes 32512.
      value = integer_sample(p, 1) * 256;
    } else if (bytes == 2) {
      value = integer_sample(p, 2);
    } else {
      // Shifts out the low bits, 8 of them for 24-bit input: 0x123456 becomes 0x1234. Negative
      // values round downwards.
      value = integer_sample(p, bytes) >> (audio.bits_per_sample - 16);
    }
    out[i] = static_cast<int16_t>(value);
  }
}

}  // namespace zhost
