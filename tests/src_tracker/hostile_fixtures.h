// Modules made as a hostile file would come, written at test time: headers whose counts and
// lengths lead libmodplug's loaders past the end of the file, and their sound twins that must
// still load.
#ifndef ZINTARO_TESTS_SRC_TRACKER_HOSTILE_FIXTURES_H
#define ZINTARO_TESTS_SRC_TRACKER_HOSTILE_FIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "module_fixtures.h"

namespace tracker_fixtures {

inline void put_le16(bytes& out, size_t at, uint32_t v) {
  out[at] = static_cast<uint8_t>(v);
  out[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put_le32(bytes& out, size_t at, uint32_t v) {
  put_le16(out, at, v & 0xFFFF);
  put_le16(out, at + 2, v >> 16);
}

// The header of the generated S3M announcing 20480 orders (the loader takes 256) and 98
// instruments, cut to 406 bytes: the loader copies instrument and pattern pointers from beyond
// the end.
inline bytes s3m_cut_header() {
  bytes out = s3m_file();
  put_le16(out, 0x20, 20480);  // orders
  put_le16(out, 0x22, 98);     // instruments
  out.resize(406);
  return out;
}

// "Extreme" AMS 1.x: one sample of `frames` frames, no pattern data, then the packed sample's
// head with `packed_bytes` as its packed length; 0xFFFFFFFF wraps the loader's 9 + length.
inline bytes ams_module(uint32_t frames, uint32_t packed_bytes) {
  bytes out = {'E', 'x', 't', 'r', 'e', 'm', 'e', 0x30, 0x01, 0x03, 1};  // version 1.30, 4 channels, 1 sample
  le16(out, 1);                                  // patterns
  le16(out, 1);                                  // orders
  out.push_back(0);                              // no MIDI
  le16(out, 0);                                  // no extra bytes
  le32(out, frames);
  le32(out, 0);  // loop start
  le32(out, 0);  // loop end
  out.push_back(0);
  le16(out, 8363);
  out.push_back(127);  // volume
  out.push_back(0);    // 8-bit
  put(out, "\3AMS", 4);  // the title
  out.insert(out.end(), 1 + 4 + 1, 0);  // names of the sample, the 4 channels, the pattern
  le16(out, 0);                         // no comment
  le16(out, 0);                         // order 0
  le32(out, 0);                         // an empty pattern
  le32(out, 0);
  le32(out, packed_bytes);
  out.push_back(0xFF);  // pack byte
  const size_t data = out.size();
  out.resize(data + (packed_bytes < 4096 ? packed_bytes : 0) + 1100, 0x11);
  return out;
}

// MT2 without patterns or instruments whose first sample's data length is `data_bytes`; a
// length that carries the loader's position to just below 4 GiB makes its next check wrap.
inline bytes mt2_module(uint32_t data_bytes) {
  constexpr size_t sample = 382 + 2 + 12 + 255 * 36;  // no drums, no extra data, 255 empty instruments
  bytes out(sample + 62 + 2 * 36 + 2000, 0);
  std::memcpy(out.data(), "MT20", 4);
  put_le16(out, 8, 0x0203);  // version
  std::memcpy(out.data() + 42, "Zintaro MT2", 11);
  put_le16(out, 106, 1);  // orders
  put_le16(out, 112, 4);  // channels
  out[116] = 6;           // ticks per line
  out[117] = 4;           // lines per beat
  put_le16(out, 124, 2);  // samples
  std::memcpy(out.data() + sample, "sample", 6);
  put_le32(out, sample + 32, data_bytes);
  put_le32(out, sample + 36, 1000);  // frames
  return out;
}
inline uint32_t mt2_wrapping_length() { return static_cast<uint32_t>((uint64_t{1} << 32) - 8 - 36 - (382 + 14 + 255 * 36)); }

// GF1 patch whose layer holds a wave of each size in `waves`, the data of each present up to
// 4096 bytes, the whole cut to `cut` bytes when that is not 0.
inline bytes gf1_patch(const std::vector<uint32_t>& waves, size_t cut = 0) {
  constexpr size_t headers = 129 + 63 + 47;
  size_t total = headers;
  for (const uint32_t size : waves) total += 96 + (size < 4096 ? size : 4096);
  bytes out(total, 0);
  std::memcpy(out.data(), "GF1PATCH110", 12);
  std::memcpy(out.data() + 12, "ID#000002", 10);
  out[82] = 1;           // instruments
  out[83] = 14;          // voices
  put_le16(out, 85, 1);  // waveforms
  std::memcpy(out.data() + 131, "Zintaro", 7);
  out[129 + 22] = 1;  // layers
  out[129 + 63 + 6] = static_cast<uint8_t>(waves.size());
  size_t wave = headers;
  for (const uint32_t size : waves) {
    put_le32(out, wave + 8, size);
    put_le16(out, wave + 20, 44100);   // sample rate
    put_le32(out, wave + 30, 261625);  // root frequency, C4 in mHz
    wave += 96;
    for (uint32_t i = 0; i < size && i < 4096; ++i) out[wave++] = static_cast<uint8_t>(i * 16);
  }
  if (cut != 0) out.resize(cut);
  return out;
}

// Unreal package with one export whose type name the loader looks up in a name table at
// `names_at`: a table beyond the file sends the lookup there.
inline bytes unreal_package(uint32_t names_at) {
  bytes out(0x800, 0);
  put_le32(out, 0, 0x9E2A83C1);
  put_le32(out, 4, 61);  // file version
  put_le32(out, 12, 4);  // names
  put_le32(out, 16, names_at);
  put_le32(out, 20, 1);     // exports
  put_le32(out, 24, 0x40);  // the export table
  // The export: class, super and package, its name, flags, serial size 16, serial offset 0x100.
  const uint8_t entry[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x40, 0x04};
  std::memcpy(out.data() + 0x40, entry, sizeof entry);
  out[0x101] = 1;  // the object's type: name 1
  out[0x102] = 0x10;
  return out;
}

// Standard MIDI file of one track holding only its end.
inline bytes midi_file() {
  return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k', 0, 0, 0, 4, 0, 0xFF, 0x2F, 0};
}

}  // namespace tracker_fixtures

#endif
