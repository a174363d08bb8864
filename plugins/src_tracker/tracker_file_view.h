// A module's bytes as libmodplug's loaders see them in the image: the file, then zeros.
#pragma once

#include <cstddef>
#include <cstdint>

#include "tracker_image.h"

struct tracker_file_view {
  const uint8_t* data;
  size_t size;

  uint8_t at(uint64_t offset) const { return offset < size ? data[offset] : 0; }
  uint16_t le16(uint64_t offset) const { return static_cast<uint16_t>(at(offset) | at(offset + 1) << 8); }
  uint32_t le32(uint64_t offset) const { return le16(offset) | static_cast<uint32_t>(le16(offset + 2)) << 16; }
  // Whether `bytes` bytes at `offset` lie inside the image, slack included.
  bool in_image(uint64_t offset, uint64_t bytes) const { return offset + bytes <= size + tracker_image_slack; }
};

// The checks of single formats, each true for a file the check does not concern.
bool tracker_patch_waves_fit(const tracker_file_view& file);
bool tracker_package_names_fit(const tracker_file_view& file);
bool tracker_ams_lengths_fit(const tracker_file_view& file);
bool tracker_mt2_lengths_fit(const tracker_file_view& file);
