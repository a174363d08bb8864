// Frames per second of "TILES1"'s display_frame (one animation step and the visible screen
// composed) on a 132 x 60 text screen, the plug-in loaded as the player loads it. The player
// asks for 20 a second.
// Usage: tiles_frame_bench [FRAMES] [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "display_road/display_road.h"
#include "loader/plugin_library.h"
#include "services/simulated_bios_area.h"

int main(int argc, char** argv) {
  using clock_type = std::chrono::steady_clock;
  const long frames = argc > 1 ? std::max(1L, std::atol(argv[1])) : 200000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::string error;
  auto library = zhost::plugin_library::load(ZINTARO_PLUGIN_DIR "/scope_tiles.so", &error);
  const zhost::module_info* module = library ? library->find(MODULE_TYPE_DISPLAY) : nullptr;
  if (module == nullptr) {
    std::fprintf(stderr, "tiles_frame_bench: %s\n", library ? "no display module" : error.c_str());
    return 1;
  }
  const auto& table = *static_cast<const display_module_table*>(module->entry->module_table);
  zhost::display_road road(table, 132, 60);
  if (!road.init() || !road.start()) {
    std::fprintf(stderr, "tiles_frame_bench: the visual does not start on 132x60\n");
    return 1;
  }
  double best = 0;
  uint64_t frame = 0;
  for (int round = 0; round < rounds; ++round) {
    const auto start = clock_type::now();
    for (long i = 0; i < frames; ++i) {
      zhost::bios_set_ticks(zhost::bios_ticks_at_frame(++frame, 20));
      road.frame();
    }
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    best = std::max(best, frames / seconds);
  }
  road.stop();
  road.close();
  std::printf("tiles_frame at 132x60: %.0f frames per second (best of %d rounds of %ld), %.0f times the 20 asked for\n",
              best, rounds, frames, best / 20);
  return 0;
}
