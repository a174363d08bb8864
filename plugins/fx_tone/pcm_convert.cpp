#include "pcm_convert.h"

#include <cmath>
#include <cstring>

namespace zintaro::tone {

namespace {

int32_t read_sample(const uint8_t* at, uint32_t bytes) {
  if (bytes == 1) return static_cast<int32_t>(at[0]) - 128;
  uint32_t bits = 0;
  for (uint32_t i = 0; i < bytes; ++i) bits |= static_cast<uint32_t>(at[i]) << (8 * i);
  const uint32_t shift = 32 - 8 * bytes;  // sign-extend from the sample's top bit
  return static_cast<int32_t>(bits << shift) >> shift;
}

void write_sample(uint8_t* at, int64_t value, uint32_t bytes) {
  for (uint32_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
}

// Nearest integer, halves to even, by arithmetic alone: no dependence on the rounding mode.
double round_half_even(double v) {
  const double below = std::floor(v);
  const double fraction = v - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// Clipped to [low, high], moved by `offset`, then rounded.
int64_t to_integer(double v, double low, double high, double offset, bool truncate) {
  if (std::isnan(v)) v = 0;
  v = (v > high ? high : v < low ? low : v) + offset;
  return static_cast<int64_t>(truncate ? std::trunc(v) : round_half_even(v));
}

}  // namespace

void pcm_int_to_float(void* buffer, uint32_t count, uint32_t bytes, uint32_t scale_bits) {
  if (bytes < 1 || bytes > 4) return;
  const float scale = std::ldexp(1.0f, static_cast<int>(scale_bits) - static_cast<int>(8 * bytes));
  auto* data = static_cast<uint8_t*>(buffer);
  for (uint32_t i = count; i-- > 0;) {
    const float value = static_cast<float>(read_sample(data + static_cast<size_t>(i) * bytes, bytes)) * scale;
    std::memcpy(data + static_cast<size_t>(i) * 4, &value, 4);
  }
}

void pcm_float_to_int(void* buffer, uint32_t count, uint32_t scale_bits, uint32_t bytes, bool truncate) {
  if (bytes < 1 || bytes > 4) return;
  auto* data = static_cast<uint8_t*>(buffer);
  const int shift = static_cast<int>(8 * bytes) - static_cast<int>(scale_bits);
  const float scale = std::ldexp(1.0f, shift);
  const double high = std::ldexp(1.0, static_cast<int>(8 * bytes) - 1) - 1;
  const double low = -std::ldexp(1.0, static_cast<int>(8 * bytes) - 1);
  for (uint32_t i = 0; i < count; ++i) {
    float sample;
    std::memcpy(&sample, data + static_cast<size_t>(i) * 4, 4);
    // The limits are compared in double: 2^31 - 1 is no 32-bit float. 16-bit samples at the
    // scale of 16 bits (shift 0) are only rounded and saturated.
    const double v = shift == 0 ? sample : static_cast<double>(sample * scale);
    const int64_t value = to_integer(v, low, high, bytes == 1 ? 128.0 : 0.0, truncate);
    write_sample(data + static_cast<size_t>(i) * bytes, value, bytes);
  }
}

}  // namespace zintaro::tone
