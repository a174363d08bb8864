/*
 * Runs one display module from init to close and reports on stderr whether it kept to its screen.
 * run_visual prepares the screen and the simulated tick count, then hands over to dump_frames,
 * which runs as fast as it can to a fixed count, or to live_frames, which keeps time with the
 * monotonic clock. Both set the ticks from the frame number before each frame, so a module sees
 * the same simulated time either way. The checks on the screen pointer and the guard come after
 * the module is closed.
 */
#include "display_road/visual_run.h"

#include <time.h>

#include <cstdio>
#include <fstream>

#include "boundary/display.h"
#include "display_road/display_road.h"
#include "display_road/player_page.h"
#include "display_road/terminal_screen.h"
#include "services/service_table.h"
#include "services/simulated_bios_area.h"

namespace zhost {

namespace {

constexpr uint32_t default_rate = 20;  // frames per second when a table gives none

void fill_dump_cells(display_road& road) {
  uint8_t* screen = road.player_screen();
  for (uint32_t i = 0; i < road.columns() * road.rows(); ++i) {
    // The low byte is the character and the high byte the attribute: cell 300 is 0x812C, stored as
    // 0x2C, 0x81.
    const uint16_t cell = dump_cell(i);
    screen[2 * i] = static_cast<uint8_t>(cell);
    screen[2 * i + 1] = static_cast<uint8_t>(cell >> 8);
  }
}

// Sleeps until `frame` periods after `origin` on the monotonic clock; a signal ends it early.
void wait_for_frame(const timespec& origin, uint64_t frame, uint32_t rate) {
  // Counting from the origin rather than from the last frame keeps delays from adding up, and a
  // due time already past returns at once. At 20 per second, frame 30 is due 1.5 s after the
  // origin.
  const uint64_t nanoseconds = frame * 1000000000u / rate;
  timespec due = origin;
  due.tv_sec += static_cast<time_t>(nanoseconds / 1000000000u);
  due.tv_nsec += static_cast<long>(nanoseconds % 1000000000u);
  // Both parts are below one second, so a single carry is enough: 0.7 s + 0.5 s becomes one second
  // more and 0.2 s. clock_nanosleep rejects a tv_nsec of a full second or more.
  if (due.tv_nsec >= 1000000000) {
    due.tv_sec += 1;
    due.tv_nsec -= 1000000000;
  }
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
}

// Frames until the count, each one's visible cells appended to the dump; false when a write fails.
bool dump_frames(display_road& road, uint64_t count, uint32_t rate, std::ofstream& dump, uint64_t& shown) {
  for (shown = 0; shown < count;) {
    // Frames count from 1, and shown already includes the frame being drawn, so it also counts one
    // whose write then fails.
    bios_set_ticks(bios_ticks_at_frame(++shown, rate));
    road.frame();
    dump.write(reinterpret_cast<const char*>(road.player_screen()), static_cast<std::streamsize>(road.screen_bytes()));
    if (!dump) return false;
  }
  // Closing flushes what is still buffered, so a late write error shows up only in the state
  // tested after it.
  dump.close();
  return static_cast<bool>(dump);
}

// Frames at the rate until the count or Ctrl-C, the player's page drawn before each one and the
// visible screen shown after it.
uint64_t live_frames(display_road& road, std::optional<uint64_t> count, uint32_t rate, player_page& page) {
  // Lives only as long as this function, so the terminal is restored before run_visual prints its
  // messages.
  terminal_session terminal;
  timespec origin{};
  clock_gettime(CLOCK_MONOTONIC, &origin);
  uint64_t shown = 0;
  while ((!count || shown < *count) && !terminal_session::interrupted()) {
    bios_set_ticks(bios_ticks_at_frame(++shown, rate));
    page.seconds = static_cast<double>(shown) / rate;
    page.frame = shown;
    // The page goes wherever text_screen points now, which a module may have redirected to a
    // buffer of its own; the terminal shows the player's screen.
    draw_player_page(road.drawing_screen(), road.columns(), road.rows(), page);
    road.frame();
    terminal.draw(road.player_screen(), road.columns(), road.rows());
    wait_for_frame(origin, shown, rate);
  }
  return shown;
}

}  // namespace

int run_visual(const plugin_library& library, const module_info& module, const visual_options& options) {
  const auto& table = *static_cast<const display_module_table*>(module.entry->module_table);
  const std::string name = module.entry->module_name ? module.entry->module_name : "?";
  const uint32_t rate = table.display_rate != 0 ? table.display_rate : default_rate;
  const bool dumping = !options.dump_path.empty();

  std::ofstream dump;
  if (dumping) {
    // Opened before the module is touched, so a bad path ends the run without any module call.
    dump.open(options.dump_path, std::ios::binary | std::ios::trunc);
    if (!dump) {
      std::fprintf(stderr, "zhost visual: cannot write %s\n", options.dump_path.c_str());
      return 1;
    }
  }
  display_road road(table, options.columns, options.rows);
  bios_set_ticks(0);
  player_page page{"visual \"" + name + "\" (" + library.deliverable_name() + ")", 0, 0};
  if (dumping)
    fill_dump_cells(road);
  else
    draw_player_page(road.player_screen(), road.columns(), road.rows(), page);

  // Taken before init so that hook calls made during init count too.
  const unsigned hooks_before = display_hook_calls();
  if (!road.init()) {
    std::fprintf(stderr, "zhost visual: display_init of \"%s\" returned 0\n", name.c_str());
    return 1;
  }
  // On this return the road's destructor still closes the module, without a display_stop.
  if (!road.start()) {
    std::fprintf(stderr, "zhost visual: display_start of \"%s\" returned 0 for a %ux%u screen\n", name.c_str(),
                 road.columns(), road.rows());
    return 1;
  }
  uint64_t frames = 0;
  bool dumped = true;
  // A dump needs options.frames to hold a count; a live run may leave it empty.
  if (dumping)
    dumped = dump_frames(road, *options.frames, rate, dump, frames);
  else
    frames = live_frames(road, options.frames, rate, page);
  road.stop();
  road.close();

  int status = 0;
  if (!dumped) {
    std::fprintf(stderr, "zhost visual: writing %s failed\n", options.dump_path.c_str());
    status = 1;
  }
  // Tested after close, which gives a module that redirected the pointer its last chance to put it
  // back.
  if (road.info().text_screen != road.player_screen()) {
    std::fprintf(stderr, "zhost visual: after display_close text_screen does not point to the player's screen\n");
    status = 1;
  }
  if (!road.guard_intact()) {
    std::fprintf(stderr, "zhost visual: \"%s\" wrote past the player's %ux%u screen\n", name.c_str(), road.columns(),
                 road.rows());
    status = 1;
  }
  std::fprintf(stderr,
               "zhost visual: \"%s\" showed %llu frames at %u per second on a %ux%u screen; display hook calls %u, "
               "display_control 0x%08X\n",
               name.c_str(), static_cast<unsigned long long>(frames), rate, road.columns(), road.rows(),
               display_hook_calls() - hooks_before, road.info().display_control);
  return status;
}

}  // namespace zhost
