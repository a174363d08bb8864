// libmodplug called directly the way the tracker module calls it: the same two mixing settings,
// the whole file loaded, an optional seek, then reads of 4096 bytes handed to a sink until the
// library renders nothing. The measure that the module's output is held against.
#ifndef ZINTARO_TESTS_SRC_TRACKER_DIRECT_RENDER_H
#define ZINTARO_TESTS_SRC_TRACKER_DIRECT_RENDER_H

#include <libmodplug/modplug.h>

#include <cstdint>
#include <vector>

namespace tracker_fixtures {

// sink(const int16_t* samples, size_t count) for each block. False when the library refuses the file.
template <class Sink>
bool direct_render(const std::vector<uint8_t>& file, int seek_ms, Sink sink) {
  ModPlug_Settings settings;
  ModPlug_GetSettings(&settings);
  settings.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
  settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
  ModPlug_SetSettings(&settings);
  ModPlugFile* module = ModPlug_Load(file.data(), static_cast<int>(file.size()));
  if (module == nullptr) return false;
  if (seek_ms >= 0) ModPlug_Seek(module, seek_ms);
  int16_t block[2048];
  for (int got; (got = ModPlug_Read(module, block, sizeof block)) > 0;) sink(block, static_cast<size_t>(got) / 2);
  ModPlug_Unload(module);
  return true;
}

}  // namespace tracker_fixtures

#endif
