// The player's side of a display module: its display_info, its text screen in a video area
// whose rest is a guard that nothing may touch, the BIOS area's screen size, and the calls in
// the player's order (display_init once, display_start, display_frame calls, display_stop,
// display_close).
#ifndef ZHOST_DISPLAY_ROAD_H
#define ZHOST_DISPLAY_ROAD_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "boundary/display.h"

namespace zhost {

class display_road {
 public:
  static constexpr size_t video_cells = 0x10000;          // more than any 255 x 255 screen
  static constexpr uint32_t initial_control = 0x00000001;  // the player's display_control before a start

  display_road(const display_module_table& table, unsigned columns, unsigned rows);
  ~display_road();  // display_close when the module is still open
  display_road(const display_road&) = delete;
  display_road& operator=(const display_road&) = delete;

  // A new text mode: the BIOS area reports the size, the screen stays where it is and the
  // guard starts behind its last cell (cells that were guard become 0).
  void set_screen_size(unsigned columns, unsigned rows);

  bool init();   // display_init; false when it returned 0
  bool start();  // display_start returned 1
  void frame();
  void stop();
  void close();  // display_close of the handle, once

  const display_module_table& table() const { return table_; }
  display_info& info() { return info_; }
  void* handle() const { return handle_; }
  unsigned columns() const { return columns_; }
  unsigned rows() const { return rows_; }
  size_t screen_bytes() const { return size_t{columns_} * rows_ * 2; }
  // The player's own text screen, which is what is visible.
  uint8_t* player_screen() { return video_.data(); }
  // Where the player draws: whatever display_info's text_screen points to now.
  uint8_t* drawing_screen() { return info_.text_screen; }
  bool guard_intact() const;

 private:
  const display_module_table& table_;
  display_info info_{};
  void* handle_ = nullptr;
  unsigned columns_ = 0;
  unsigned rows_ = 0;
  std::vector<uint8_t> video_;
};

}  // namespace zhost

#endif
