/*
 * Fills the display module table with callbacks of which only init and start do any work. Init
 * must run first, because start reaches the display record through the handle that init returned.
 */
#include "dark.h"

#include "boundary/plugin_entry.h"

namespace zintaro::dark {

namespace {
display_info* dark_display = nullptr;  // the handle is its address
}  // namespace

const display_module_table dark_display_table = {dark_init, dark_close, dark_start, dark_stop, dark_frame, 20};

void* dark_init(display_info* info) {
  dark_display = info;
  return &dark_display;
}

int32_t dark_start(void* handle) {
  // Each init returns the same address, so an earlier handle leads to the record kept last.
  display_info* info = *static_cast<display_info**>(handle);
  info->display_control = 0;
  const host_service_table* services = plugin::services;
  if (services != nullptr && services->host_display_hook != nullptr) services->host_display_hook();
  return 1;
}

void dark_frame(void*) {}
void dark_stop(void*) {}
void dark_close(void*) {}

}  // namespace zintaro::dark
