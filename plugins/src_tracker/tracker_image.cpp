#include "tracker_image.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

bool starts_with(const uint8_t* image, size_t size, const char* text, size_t length) {
  return size >= length && std::memcmp(image, text, length) == 0;
}

// Standard MIDI file: "MThd" and a header length of 6, the library's own test.
bool is_midi(const uint8_t* image, size_t size) { return starts_with(image, size, "MThd\0\0\0\6", 8); }

// GF1 patch: a 129-byte file header, a 63-byte instrument header and a 47-byte layer header
// (its wave count at +6), then each wave as a 96-byte header (its byte size at +8) and its data.
// The loader seeks over each wave by its size and reads the headers without a check of the
// file's end, so every announced wave must lie inside the file.
constexpr size_t patch_file_header = 129;
constexpr size_t patch_headers = patch_file_header + 63 + 47;
constexpr size_t patch_wave_count_at = patch_file_header + 63 + 6;
constexpr size_t patch_wave_header = 96;

bool is_patch(const uint8_t* image, size_t size) {
  return size >= patch_file_header && std::memcmp(image, "GF1PATCH110\0", 12) == 0 && std::memcmp(image + 12, "ID#000002\0", 10) == 0;
}

bool patch_waves_fit(const uint8_t* image, size_t size) {
  if (size < patch_headers) return false;
  size_t at = patch_headers;
  for (unsigned wave = 0; wave < image[patch_wave_count_at]; ++wave) {
    if (size - at < patch_wave_header) return false;
    const uint32_t bytes = le32(image + at + 8);
    at += patch_wave_header;
    if (bytes > size - at) return false;
    at += bytes;
  }
  return true;
}

// Unreal package: the name count at +12 and the name table's offset at +16, both 32-bit. Looking
// up a name, the loader walks the table from its offset, at most 69 bytes a name and 63 bytes
// read at each, for up to the name count of names; that walk must end inside the slack.
constexpr uint32_t package_tag = 0x9E2A83C1;
constexpr size_t package_smallest = 0x800;  // the library looks no further into smaller files
constexpr uint64_t package_name_step = 69;
constexpr uint64_t package_name_read = 63;

bool package_names_fit(const uint8_t* image, size_t size) {
  const auto count = static_cast<int32_t>(le32(image + 12));
  const auto offset = static_cast<int32_t>(le32(image + 16));
  if (count < 0 || offset < 0) return true;  // the library refuses these itself
  const uint64_t reach = static_cast<uint64_t>(offset) + package_name_step * static_cast<uint64_t>(count) + package_name_read;
  return reach <= size + tracker_image_slack;
}

}  // namespace

uint8_t* tracker_allocate_image(size_t file_size) {
  return static_cast<uint8_t*>(std::calloc(file_size + tracker_image_slack, 1));
}

bool tracker_image_is_loadable(const uint8_t* image, size_t size) {
  if (is_midi(image, size)) return false;
  if (is_patch(image, size) && !patch_waves_fit(image, size)) return false;
  if (size >= package_smallest && le32(image) == package_tag && !package_names_fit(image, size)) return false;
  return true;
}
