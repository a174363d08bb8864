#include "writer_road/writer_pcm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "formats/wav_channels.h"
#include "formats/wav_reader.h"

namespace zhost {

namespace {

// A sample of any stored form as a number at its own scale, and back (integers rounded and
// clamped to their range).
double read_sample(const uint8_t* at, const pcm_layout& layout) {
  if (layout.is_float) {
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  switch (layout.bits) {
    case 8: return at[0] - 128.0;
    case 16: return static_cast<int16_t>(at[0] | at[1] << 8);
    case 24: return static_cast<int32_t>(uint32_t{at[0]} << 8 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 24) / 256;
    default: {
      int32_t value;
      std::memcpy(&value, at, sizeof value);
      return value;
    }
  }
}

void write_sample(uint8_t* at, double value, const pcm_layout& layout) {
  if (layout.is_float) {
    const auto sample = static_cast<float>(value);
    std::memcpy(at, &sample, sizeof sample);
    return;
  }
  const double top = std::ldexp(1.0, static_cast<int>(layout.bits) - 1);
  const auto sample = static_cast<int64_t>(std::clamp(std::nearbyint(value), -top, top - 1));
  if (layout.bits == 8) {
    at[0] = static_cast<uint8_t>(sample + 128);
    return;
  }
  for (uint32_t byte = 0; byte < layout.bits / 8; ++byte) at[byte] = static_cast<uint8_t>(sample >> (8 * byte));
}

// How much of each speaker goes to the left and right of a stereo mix-down (ITU-R BS.775):
// the fronts to their side, the centre and the surrounds at -3 dB, the LFE left out.
std::array<double, 2> stereo_weights(uint32_t speaker) {
  const double minus_3db = std::sqrt(0.5);
  switch (speaker) {
    case speaker_front_left: return {1, 0};
    case speaker_front_right: return {0, 1};
    case speaker_front_centre: return {minus_3db, minus_3db};
    case speaker_back_left:
    case speaker_side_left: return {minus_3db, 0};
    case speaker_back_right:
    case speaker_side_right: return {0, minus_3db};
    case speaker_back_centre: return {0.5, 0.5};  // -3 dB to both surrounds, then to the fronts
    default: return {0, 0};
  }
}

// The weight of each input channel in each of the `outputs` (1 or 2) channels of a mix-down,
// normalised so that the fullest output cannot exceed full scale; a mono mix is the mean of the
// stereo one. Channels whose speakers the mask does not name are taken as L and R.
std::vector<std::array<double, 2>> mix_weights(const pcm_layout& from, uint32_t outputs) {
  const uint32_t mask = from.channel_mask != 0 ? from.channel_mask : default_channel_mask(from.channels);
  std::vector<std::array<double, 2>> weights(from.channels, {0, 0});
  if (mask == 0 || from.channels <= 2) {
    weights[0] = {1, 0};
    if (from.channels > 1) weights[1] = {0, 1};
  } else {
    const std::vector<uint32_t> speakers = speakers_of_mask(mask, from.channels);
    for (uint32_t ch = 0; ch < from.channels; ++ch) weights[ch] = stereo_weights(speakers[ch]);
  }
  std::array<double, 2> sums{0, 0};
  for (const auto& w : weights) sums[0] += w[0], sums[1] += w[1];
  const double fullest = std::max({sums[0], sums[1], 1.0});
  for (auto& w : weights) {
    w[0] /= fullest;
    w[1] /= fullest;
    if (outputs == 1) w = {(w[0] + w[1]) / 2, 0};
  }
  return weights;
}

}  // namespace

pcm_layout layout_of(const wav_audio& audio) {
  pcm_layout layout;
  layout.channels = audio.channels;
  layout.bits = audio.bits_per_sample;
  layout.is_float = audio.is_float;
  layout.channel_mask = audio.channel_mask;
  return layout;
}

pcm_layout writer_layout(uint32_t sample_format, uint32_t bits_per_sample, uint32_t channels) {
  pcm_layout layout;
  layout.channels = channels;
  layout.is_float = sample_format == 3;
  layout.bits = layout.is_float ? 32 : bits_per_sample;
  layout.scale_bits = layout.is_float ? bits_per_sample : 1;
  return layout;
}

std::span<uint8_t> reduce_channels(std::span<uint8_t> block, std::size_t frames, const pcm_layout& from,
                                   const pcm_layout& to, channel_reduction how) {
  if (to.channels >= from.channels || to.channels == 0) return block;
  const std::size_t sample_bytes = to.bits / 8;
  const std::size_t in_frame = from.channels * sample_bytes;
  const std::size_t out_frame = to.frame_bytes();
  if (how == channel_reduction::first_channels || to.channels > 2) {
    for (std::size_t frame = 0; frame < frames; ++frame)
      std::memmove(block.data() + frame * out_frame, block.data() + frame * in_frame, out_frame);  // never ahead
    return block.first(frames * out_frame);
  }
  const std::vector<std::array<double, 2>> weights = mix_weights(from, to.channels);
  for (std::size_t frame = 0; frame < frames; ++frame) {
    const uint8_t* in = block.data() + frame * in_frame;
    std::array<double, 2> mixed{0, 0};
    for (uint32_t ch = 0; ch < from.channels; ++ch) {
      const double sample = read_sample(in + ch * sample_bytes, to);
      mixed[0] += weights[ch][0] * sample;
      mixed[1] += weights[ch][1] * sample;
    }
    uint8_t* out = block.data() + frame * out_frame;  // never ahead of `in`
    for (uint32_t ch = 0; ch < to.channels; ++ch) write_sample(out + ch * sample_bytes, mixed[ch], to);
  }
  return block.first(frames * out_frame);
}

}  // namespace zhost
