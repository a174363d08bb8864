// Unreal package (its music is an embedded module): the name count at +12 and the name table's
// offset at +16, both 32-bit. Looking up a name the loader walks the table from that offset, at
// most 69 bytes a name and 63 bytes read at each, for up to the name count of names; the walk
// must end inside the image.
#include "tracker_file_view.h"

namespace {

constexpr uint32_t package_tag = 0x9E2A83C1;
constexpr size_t smallest_package = 0x800;  // the library looks no further into smaller files
constexpr uint64_t name_step = 69;
constexpr uint64_t name_read = 63;

}  // namespace

bool tracker_package_names_fit(const tracker_file_view& file) {
  if (file.size < smallest_package || file.le32(0) != package_tag) return true;
  const auto count = static_cast<int32_t>(file.le32(12));
  const auto offset = static_cast<int32_t>(file.le32(16));
  if (count < 0 || offset < 0) return true;  // the library refuses these itself
  return file.in_image(static_cast<uint64_t>(offset), name_step * static_cast<uint64_t>(count) + name_read);
}
