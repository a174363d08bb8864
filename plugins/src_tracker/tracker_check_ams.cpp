// AMS modules, both kinds ("Extreme" 1.x and "AMShdr" 2.x). The loader finds each part by adding
// lengths from the file to a 32-bit position, and a sample's packed data by its 32-bit packed
// length: 9 + a length of 0xFFFFFFF7 or more wraps to a few bytes, and the unpacker then reads on
// for as long as the sample's 32-bit sample length asks. The walk below follows the loader's
// positions in the same 32-bit arithmetic, stops where the loader stops, and refuses the file
// where the loader would unpack such a sample or read outside the image.
#include <cstring>

#include "tracker_file_view.h"

namespace {

constexpr size_t smallest_module = 1024;  // both loaders look no further into smaller files
constexpr unsigned most_samples = 240;    // the library's sample slots, slot 0 unused
constexpr unsigned most_patterns = 240;
constexpr unsigned most_orders = 256;
constexpr uint32_t largest_sample = 16000000;
constexpr uint32_t packed_head = 9;  // a packed sample's head: 4 bytes, its packed length, the pack byte

struct sample_entry {
  uint32_t length;  // sample frames as the header gives them
  bool packed;
  bool wide;        // 16-bit, for unpacked data
};

// Bytes the library's sample reader takes from `at`, or false in `safe` for a packed length
// that wraps. The caller has made sure that more than packed_head bytes remain.
uint32_t sample_bytes(const tracker_file_view& file, uint32_t at, const sample_entry& sample, bool& safe) {
  if (static_cast<int32_t>(sample.length) < 4) return 0;
  const uint32_t remaining = static_cast<uint32_t>(file.size) - at;
  if (sample.packed) {
    const uint32_t packed = file.le32(at + 4);
    if (packed > UINT32_MAX - packed_head) {
      safe = false;
      return 0;
    }
    return packed + packed_head < remaining ? packed + packed_head : remaining;
  }
  const uint32_t frames = sample.length > largest_sample ? largest_sample : sample.length;
  if (sample.wide) return frames * 2 <= remaining ? frames * 2 : 0;
  return frames < remaining ? frames : remaining;
}

bool samples_fit(const tracker_file_view& file, uint32_t at, const sample_entry* samples, unsigned count) {
  const auto size = static_cast<uint32_t>(file.size);
  for (unsigned i = 0; i < count; ++i) {
    if (samples[i].length == 0) continue;
    if (at >= size - packed_head) return true;
    bool safe = true;
    at += sample_bytes(file, at, samples[i], safe);
    if (!safe) return false;
  }
  return true;
}

// "Extreme" 1.x: an 18-byte header, extra bytes, 17-byte sample headers (length at +0), names,
// comments, the order list, patterns behind 32-bit lengths, then the packed samples.
bool extreme_fits(const tracker_file_view& file) {
  const auto size = static_cast<uint32_t>(file.size);
  const unsigned samples = file.at(10), patterns = file.le16(11), orders = file.le16(13);
  const unsigned channels = (file.at(9) & 0x1F) + 1u;
  uint32_t at = 18u + file.le16(16);
  if (at + samples * 17u + 256u >= size) return true;
  sample_entry entries[most_samples] = {};
  for (unsigned i = 0; i < samples; ++i) entries[i] = {file.le32(at + 17u * i), true, false};
  at += samples * 17u;

  const uint32_t title = file.at(at++);
  if (at + title + 1 >= size) return true;
  at += title;
  for (unsigned name = 0; name < samples + channels + patterns; ++name) {
    if (at + 32 >= size) return true;
    at += 1u + file.at(at);
  }
  const uint32_t comment = file.le16(at);
  at += 2;
  if (at + comment >= size) return true;
  at += comment + 2u * orders;
  for (unsigned pattern = 0; pattern < patterns; ++pattern) {
    if (at + 4 >= size) return true;
    const uint32_t bytes = file.le32(at);
    at += 4;
    if (bytes >= size || at + bytes > size) return true;
    at += bytes;
  }
  return samples_fit(file, at, entries, samples);
}

// "AMShdr" 2.x: title, a 15-byte song header, instruments (name, 121-byte header whose first byte
// counts its samples, three envelopes, 5 bytes, then per sample a name and a 20-byte header:
// length at +0, flags at +19), composer and channel names, a 32-bit text length, the order list,
// patterns behind 32-bit lengths, then the samples. Only the first 16 samples of an instrument
// take a slot.
bool velvet_fits(const tracker_file_view& file) {
  const auto size = static_cast<uint32_t>(file.size);
  uint32_t at = file.at(7) + 8u;
  const unsigned version = file.le16(at), instruments = file.at(at + 2);
  const unsigned patterns = file.le16(at + 3), orders = file.le16(at + 5);
  if ((version & 0xFF00) != 0x0200 || instruments == 0 || instruments >= most_samples || patterns == 0 || orders == 0)
    return true;
  at += 15;

  sample_entry entries[most_samples] = {};
  unsigned slots = 0;
  for (unsigned instrument = 0; instrument < instruments; ++instrument) {
    at += file.at(at) + 1u;
    const unsigned samples = file.at(at);
    at += 121;
    if (at + 1024 >= size) return true;
    for (int envelope = 0; envelope < 3; ++envelope) at += 5u + file.at(at + 4) * 3u;
    const unsigned first = slots;
    while (slots - first < samples && slots - first < 16 && slots + 1 < most_samples) ++slots;
    at += 5;
    for (unsigned sample = 0; sample < samples; ++sample) {
      at += file.at(at) + 1u;
      if (first + sample < slots) {
        const uint8_t flags = file.at(at + 19);
        entries[first + sample] = {file.le32(at), (flags & 0x03) != 0, (flags & 0x04) != 0};
      }
      at += 20;
    }
  }
  if (at + 256 >= size) return true;
  at += file.at(at) + 1u;
  for (int channel = 0; channel < 32; ++channel) {
    const uint32_t name = file.at(at);
    at += name + 1;
    if (at + name + 256 >= size) return true;
  }
  at += file.le32(at);  // may wrap, as in the loader
  if (static_cast<uint32_t>(at + 256) >= size) return true;
  for (unsigned order = 0; order < most_orders; ++order) {
    if (static_cast<uint32_t>(at + 2) >= size) return true;
    if (!file.in_image(at, 2)) return false;
    if (order < orders) at += 2;
  }
  for (unsigned pattern = 0; pattern < patterns; ++pattern) {
    if (static_cast<uint32_t>(at + 8) >= size) return true;
    if (!file.in_image(at, 8)) return false;
    at += 4 + file.le32(at);  // may wrap, as in the loader
  }
  return samples_fit(file, at, entries, slots);
}

}  // namespace

bool tracker_ams_lengths_fit(const tracker_file_view& file) {
  if (file.size < smallest_module) return true;
  const bool extreme = std::memcmp(file.data, "Extreme", 7) == 0 && file.at(8) == 0x01 && file.at(10) != 0 &&
                       file.at(10) < most_samples && file.le16(11) != 0 && file.le16(11) <= most_patterns &&
                       file.le16(13) != 0 && file.le16(13) <= most_orders;
  if (extreme) return extreme_fits(file);
  const bool velvet = std::memcmp(file.data, "AMShdr\x1A", 7) == 0 && file.at(7) <= 30;
  return !velvet || velvet_fits(file);
}
