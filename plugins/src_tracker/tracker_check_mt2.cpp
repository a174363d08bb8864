// MT2 modules. The loader finds each part by adding lengths from the file to a 32-bit position:
// a pattern's data length, a sample's data length and the length of a sample's name in the
// sample data are 32-bit and checked against nothing, so a large one wraps the position, and
// one that leaves the position near 4 GiB makes the loader's own checks of the position wrap.
// The walk below follows the loader's positions, stops where the loader stops, and refuses the
// file where a position would pass that point (a position of a real module stays far below).
#include <cstring>

#include "tracker_file_view.h"

namespace {

constexpr size_t file_header = 382;
constexpr uint64_t position_limit = (uint64_t{1} << 32) - 64;  // beyond, the loader's checks wrap
constexpr unsigned sample_slots = 239;                          // the library's slots 1..239
constexpr uint32_t largest_sample = 16000000;

struct mt2_sample {
  uint32_t frames;  // as the loader derives them from the header
  bool present, wide, stereo;
  bool inline_data;  // the data follows; otherwise a name of a sample file does
};

// Bytes the library's sample reader takes for delta-coded data at a position with `remaining`
// bytes behind it.
uint32_t sample_bytes(uint32_t frames, bool wide, bool stereo, uint64_t remaining) {
  if (static_cast<int32_t>(frames) < 4) return 0;
  const uint64_t n = frames > largest_sample ? largest_sample : frames;
  const uint64_t whole = n * (wide ? 2 : 1) * (stereo ? 2 : 1);
  if (whole <= remaining) return static_cast<uint32_t>(whole);
  // A stereo sample that does not fit leaves the reader's count at the frame count.
  return stereo && n <= remaining ? static_cast<uint32_t>(n) : 0;
}

class mt2_walk {
 public:
  explicit mt2_walk(const tracker_file_view& file) : file_(file), size_(file.size) {}

  // True when the loader stays inside the image on this file.
  bool fits() {
    const unsigned version = file_.le16(8), channels = file_.le16(112), patterns = file_.le16(110);
    const uint32_t flags = file_.le32(118);
    const unsigned samples = file_.le16(124);

    pos_ = file_header;
    const unsigned drum_bytes = file_.le16(pos_);
    const bool drums = drum_bytes >= 2;
    const unsigned drum_patterns = drums ? file_.le16(pos_ + 2) : 0;
    pos_ += 2 + drum_bytes;
    if (pos_ >= size_ - 12) return true;
    if (file_.le32(pos_) == 0) pos_ += 4;
    if (file_.le32(pos_) == 0) pos_ += 4;
    const uint32_t extra = file_.le32(pos_);
    pos_ += 4;
    const uint64_t extra_end = pos_ + extra;
    if (!below_limit(extra_end)) return false;
    if (extra_end >= size_) return true;
    while (pos_ + 8 < extra_end) {
      const uint32_t bytes = file_.le32(pos_ + 4);
      pos_ += 8;
      if (!below_limit(pos_ + bytes)) return false;
      if (pos_ + bytes > size_) return true;
      pos_ += bytes;
    }
    pos_ = extra_end;

    for (unsigned pattern = 0; pattern < patterns; ++pattern) {
      if (pos_ >= size_ - 6) continue;
      const uint32_t bytes = file_.le32(pos_ + 2);
      pos_ += 6;
      if (!below_limit(pos_ + bytes)) return false;
      if (pos_ + bytes > size_) break;
      pos_ += bytes;
    }
    for (unsigned drum = 0; drum < drum_patterns; ++drum) {
      if (pos_ > size_ - 2) return true;
      pos_ += 2 + file_.le16(pos_) * 32u;
    }
    if (flags & 2) {
      unsigned count = channels + ((flags & 0x10) ? 1 : 0) + ((flags & 0x08) && drums ? 8 : 0);
      count *= patterns;
      for (unsigned i = 0; i < count; ++i) {
        if (pos_ + 12 >= size_) return true;
        const uint32_t envelopes = file_.le32(pos_);
        pos_ += version <= 0x201 ? 4 : 8;
        for (int e = 0; e < 14; ++e)
          if (envelopes & (1u << e)) pos_ += 260;
      }
    }
    return instruments_fit(version) && samples_fit(samples < sample_slots ? samples : sample_slots);
  }

 private:
  static bool below_limit(uint64_t position) { return position < position_limit; }

  bool instruments_fit(unsigned version) {
    for (unsigned i = 0; i < 255; ++i) {
      if (pos_ + 36 > size_) return stopped_ = true;
      const uint32_t bytes = file_.le32(pos_ + 32);
      if (static_cast<int32_t>(bytes) > 0 && pos_ + 40 <= size_ && bytes <= size_ - (pos_ + 40)) {
        groups_[i] = file_.le16(pos_ + 36) + 1u;  // 0: no instrument
        pos_ += bytes + 36 + (version > 0x201 ? 4 : 0);
      } else {
        pos_ += 36;
      }
    }
    return true;
  }

  bool samples_fit(unsigned slots) {
    if (stopped_) return true;
    for (unsigned s = 0; s < 256; ++s) {
      if (pos_ + 36 > size_) return true;
      const uint32_t bytes = file_.le32(pos_ + 32);
      if (bytes > 0) {
        if (s + 1 < 240 && pos_ + 62 > size_) return true;
        const bool wide = file_.at(pos_ + 44) == 2, stereo = file_.at(pos_ + 45) == 2;
        const uint32_t frames = (file_.le32(pos_ + 36) >> (wide ? 1 : 0)) >> (stereo ? 1 : 0);
        samples_[s] = {frames, true, wide, stereo, (file_.at(pos_ + 46) & 5) == 0};
        if (!below_limit(pos_ + bytes + 36)) return false;
        pos_ += bytes + 36;
      } else {
        pos_ += 36;
      }
    }
    for (unsigned i = 0; i < 255; ++i) {
      if (groups_[i] == 0) continue;
      if (pos_ + 8 > size_) return true;
      pos_ += 8u * (groups_[i] - 1);
    }
    for (unsigned s = 0; s < slots; ++s) {
      const mt2_sample& sample = samples_[s];
      if (!sample.present) continue;
      if (sample.inline_data) {
        if (sample.frames > 0 && pos_ < size_) pos_ += sample_bytes(sample.frames, sample.wide, sample.stereo, size_ - pos_);
      } else if (pos_ + 4 < size_) {
        if (!below_limit(pos_ + file_.le32(pos_) + 16)) return false;
        pos_ += file_.le32(pos_) + 16;
      }
      if (pos_ + 4 >= size_) break;
    }
    return true;
  }

  const tracker_file_view& file_;
  const uint64_t size_;
  uint64_t pos_ = 0;
  bool stopped_ = false;
  unsigned groups_[255] = {};  // per instrument: its group count + 1, 0 for none
  mt2_sample samples_[256] = {};
};

}  // namespace

bool tracker_mt2_lengths_fit(const tracker_file_view& file) {
  if (file.size < file_header || std::memcmp(file.data, "MT20", 4) != 0) return true;
  const unsigned version = file.le16(8), channels = file.le16(112);
  if (version < 0x0200 || version >= 0x0300 || channels < 4 || channels > 64) return true;
  return mt2_walk(file).fits();
}
