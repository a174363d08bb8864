/*
 * Converts interleaved PCM between layouts, one sample at a time, through a double in which full
 * scale is 1.0. writer_layout turns a writer's request into the target layout, and convert then
 * reads each sample as a fraction and writes it at the target's width or scale. Integer layouts
 * that match skip this path and are copied.
 */
#include "core/writer_pcm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zhost {

namespace {

int32_t read_le(const uint8_t* at, unsigned bytes) {
  uint32_t value = 0;
  for (unsigned i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (8 * i);
  // Moves the sample's top bit to bit 31, so the signed shift back fills with it. The 24-bit bytes
  // FF FF FF give 0x00FFFFFF, then 0xFFFFFF00, then -1.
  const unsigned unused = 32 - 8 * bytes;
  return static_cast<int32_t>(value << unused) >> unused;  // sign-extend
}

// One sample as a fraction of full scale.
double read_sample(const pcm_layout& layout, const uint8_t* at) {
  if (layout.is_float) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value / layout.full_scale;
  }
  // 8-bit samples are unsigned with silence at 128: byte 0 reads as -1.0 and byte 255 as 127/128.
  if (layout.bits == 8) return (static_cast<int>(*at) - 128) / 128.0;
  return read_le(at, layout.bits / 8) / std::ldexp(1.0, static_cast<int>(layout.bits) - 1);
}

void write_sample(const pcm_layout& layout, double fraction, uint8_t* at) {
  if (layout.is_float) {
    const float value = static_cast<float>(fraction * layout.full_scale);
    std::memcpy(at, &value, sizeof value);
    return;
  }
  const double top = std::ldexp(1.0, static_cast<int>(layout.bits) - 1);
  // The positive side has one step less: at 16 bits, 1.0 scales to 32768 and is held at 32767,
  // while -1.0 reaches -32768. Floats returned above without a clamp.
  const double rounded = std::clamp(std::nearbyint(fraction * top), -top, top - 1);
  if (layout.bits == 8) {
    *at = static_cast<uint8_t>(static_cast<int>(rounded) + 128);
    return;
  }
  // Goes through int64_t because converting a negative double straight to an unsigned type is
  // undefined.
  const auto value = static_cast<uint32_t>(static_cast<int64_t>(rounded));
  for (unsigned i = 0; i < layout.bits / 8; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels) {
  pcm_layout layout;
  layout.channels = channels;
  layout.is_float = sample_format == 3;
  layout.bits = layout.is_float ? 32 : bits_per_sample;
  // For floats bits_per_sample sets only the scale: 16 gives 32768.0, with samples still stored in
  // 32 bits.
  layout.full_scale = layout.is_float ? std::ldexp(1.0, static_cast<int>(bits_per_sample) - 1) : 1.0;
  return layout;
}

pcm_converter::pcm_converter(const pcm_layout& source, const pcm_layout& target)
    : source_(source),
      target_(target),
      same_integers_(!source.is_float && !target.is_float && source.bits == target.bits &&
                     source.channels == target.channels) {}

void pcm_converter::convert(const uint8_t* source, std::size_t frames, std::vector<uint8_t>& out) const {
  out.resize(frames * target_.frame_bytes());
  if (same_integers_) {  // bit-exact for the lossless writers
    std::memcpy(out.data(), source, out.size());
    return;
  }
  const unsigned in_step = source_.bits / 8;
  const unsigned out_step = target_.bits / 8;
  // A writer that lowered the channel count to one gets the mean of the first two channels;
  // otherwise the first channels are kept.
  const bool mix_to_mono = target_.channels == 1 && source_.channels >= 2;
  // Target channels beyond the source's are filled with silence.
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const uint8_t* in = source + frame * source_.frame_bytes();
    uint8_t* to = out.data() + frame * target_.frame_bytes();
    if (mix_to_mono) {
      write_sample(target_, (read_sample(source_, in) + read_sample(source_, in + in_step)) / 2, to);
      continue;
    }
    for (uint32_t c = 0; c < target_.channels; ++c) {
      const double value = c < source_.channels ? read_sample(source_, in + c * in_step) : 0.0;
      write_sample(target_, value, to + c * out_step);
    }
  }
}

}  // namespace zhost
