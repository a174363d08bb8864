/*
 * Drives one display module through its function table and lends it a fixed-size video buffer as
 * its screen. set_screen_size splits that buffer into visible cells and guard bytes, and
 * guard_intact later tests the second part. init has to succeed before start, frame and stop,
 * which pass on its handle.
 */
#include "display_road/display_road.h"

#include <algorithm>

#include "services/simulated_bios_area.h"

namespace zhost {

namespace {
constexpr uint8_t guard_byte = 0xEE;
}  // namespace

display_road::display_road(const display_module_table& table, unsigned columns, unsigned rows)
    : table_(table), video_(video_cells * 2, guard_byte) {
  info_.display_control = initial_control;
  info_.text_screen = video_.data();
  set_screen_size(columns, rows);
}

display_road::~display_road() { close(); }

void display_road::set_screen_size(unsigned columns, unsigned rows) {
  const size_t old_bytes = screen_bytes();
  columns_ = columns;
  rows_ = rows;
  bios_set_screen_size(columns, rows);
  const size_t bytes = screen_bytes();
  // Growing from 80x25 to 80x50 zeroes bytes 4000 to 7999 and keeps the first 4000; shrinking
  // turns the cells cut off into guard.
  if (bytes > old_bytes) std::fill(video_.begin() + static_cast<long>(old_bytes), video_.begin() + static_cast<long>(bytes), 0);
  std::fill(video_.begin() + static_cast<long>(bytes), video_.end(), guard_byte);
}

bool display_road::init() {
  handle_ = table_.display_init(&info_);
  return handle_ != nullptr;
}

bool display_road::start() { return table_.display_start(handle_) == 1; }

void display_road::frame() { table_.display_frame(handle_); }

void display_road::stop() { table_.display_stop(handle_); }

void display_road::close() {
  if (handle_ == nullptr) return;
  table_.display_close(handle_);
  // A null handle turns the destructor's close into a no-op after an explicit one.
  handle_ = nullptr;
}

bool display_road::guard_intact() const {
  return std::all_of(video_.begin() + static_cast<long>(screen_bytes()), video_.end(),
                     [](uint8_t byte) { return byte == guard_byte; });
}

}  // namespace zhost
