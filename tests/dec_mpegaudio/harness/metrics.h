// Comparison measures for decoded PCM: both sides are at the 16-bit scale (full scale 32768).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mpeg_test {

// The reference decoder's conversion to 16 bits: floor(x + 0.5), clamped.
inline int32_t round_to_s16(double x) {
  double r = std::floor(x + 0.5);
  return static_cast<int32_t>(std::clamp(r, -32768.0, 32767.0));
}

struct difference {
  size_t compared = 0;
  double max_abs = 0;     // largest absolute difference
  double rms = 0;         // root mean square difference
  size_t worst_index = 0; // where max_abs was found
};

// Difference of a[a_offset + i] and b[b_offset + i] for i < count; values of `a` are rounded
// as 16-bit output first when `round_a` is set.
inline difference compare(const std::vector<float>& a, size_t a_offset, const std::vector<float>& b,
                          size_t b_offset, size_t count, bool round_a) {
  difference d;
  long double sum_sq = 0;
  for (size_t i = 0; i < count && a_offset + i < a.size() && b_offset + i < b.size(); ++i) {
    const double x = round_a ? round_to_s16(a[a_offset + i]) : a[a_offset + i];
    const double e = std::fabs(x - b[b_offset + i]);
    if (e > d.max_abs) {
      d.max_abs = e;
      d.worst_index = i;
    }
    sum_sq += static_cast<long double>(e) * e;
    ++d.compared;
  }
  d.rms = d.compared ? std::sqrt(static_cast<double>(sum_sq / d.compared)) : 0;
  return d;
}

inline double rms_of(const std::vector<float>& a) {
  long double s = 0;
  for (float x : a) s += static_cast<long double>(x) * x;
  return a.empty() ? 0 : std::sqrt(static_cast<double>(s / a.size()));
}

// The shift of `b` against `a` (one channel each) within +-max_lag at which their normalised
// correlation over a[from, from + count) is largest: 0 when b lines up with a.
inline long best_lag(const std::vector<float>& a, const std::vector<float>& b, size_t from, size_t count, long max_lag) {
  long best = 0;
  double best_score = -2;
  for (long lag = -max_lag; lag <= max_lag; ++lag) {
    const long start = static_cast<long>(from) + lag;
    if (start < 0 || static_cast<size_t>(start) + count > b.size() || from + count > a.size()) continue;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < count; ++i) {
      const double x = a[from + i], y = b[static_cast<size_t>(start) + i];
      ab += x * y;
      aa += x * x;
      bb += y * y;
    }
    const double score = aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
    if (score > best_score) {
      best_score = score;
      best = lag;
    }
  }
  return best;
}

// Every `channels`-th sample from `first`: one channel of interleaved PCM.
inline std::vector<float> channel_of(const std::vector<float>& pcm, unsigned channels, unsigned first) {
  std::vector<float> out;
  out.reserve(pcm.size() / channels + 1);
  for (size_t i = first; i < pcm.size(); i += channels) out.push_back(pcm[i]);
  return out;
}

}  // namespace mpeg_test
