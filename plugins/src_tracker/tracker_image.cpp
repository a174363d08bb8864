#include "tracker_image.h"

#include <cstdlib>
#include <cstring>

#include "tracker_file_view.h"

namespace {

// Standard MIDI file: "MThd" and a header length of 6, the test the library itself applies.
bool is_midi(const tracker_file_view& file) {
  return file.size >= 8 && std::memcmp(file.data, "MThd\0\0\0\6", 8) == 0;
}

}  // namespace

uint8_t* tracker_allocate_image(size_t file_size) {
  return static_cast<uint8_t*>(std::calloc(file_size + tracker_image_slack, 1));
}

bool tracker_image_is_loadable(const uint8_t* image, size_t size) {
  const tracker_file_view file{image, size};
  return !is_midi(file) && tracker_patch_waves_fit(file) && tracker_package_names_fit(file) &&
         tracker_ams_lengths_fit(file) && tracker_mt2_lengths_fit(file);
}
