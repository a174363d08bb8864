// GF1 patch: a 129-byte file header, a 63-byte instrument header and a 47-byte layer header (its
// wave count at +6), then each wave as a 96-byte header (its byte size at +8) and its data. The
// loader reads every wave header it reaches without a check of the file's end (a header cut
// short leaves its position past the end, and the next read then copies a negative length),
// seeks from one wave to the next by the wave's 32-bit size in int arithmetic (a size near 2 GiB
// turns the position negative), and allocates and converts each wave at its size, whatever the
// file holds (up to 8 GiB). So every announced wave, header and data, must lie inside the file.
// It also gives the module a channel for each wave, where the library holds 64 (its other
// loaders refuse more): more waves than that make it index past its channel tables.
#include <cstring>

#include "tracker_file_view.h"

namespace {

constexpr size_t file_header = 129;
constexpr size_t headers = file_header + 63 + 47;
constexpr size_t wave_count_at = file_header + 63 + 6;
constexpr size_t wave_header = 96;
constexpr size_t wave_size_at = 8;
constexpr unsigned most_waves = 64;

bool is_patch(const tracker_file_view& file) {
  return file.size >= file_header && std::memcmp(file.data, "GF1PATCH110\0", 12) == 0 &&
         std::memcmp(file.data + 12, "ID#000002\0", 10) == 0;
}

}  // namespace

bool tracker_patch_waves_fit(const tracker_file_view& file) {
  if (!is_patch(file)) return true;
  if (file.size < headers) return false;
  const unsigned waves = file.at(wave_count_at);
  if (waves > most_waves) return false;
  size_t at = headers;
  for (unsigned wave = 0; wave < waves; ++wave) {
    if (file.size - at < wave_header) return false;
    const uint32_t bytes = file.le32(at + wave_size_at);
    at += wave_header;
    if (bytes > file.size - at) return false;
    at += bytes;
  }
  return true;
}
