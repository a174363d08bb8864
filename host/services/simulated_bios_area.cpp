/*
 * Keeps the simulated BIOS bytes in one exported array and reads or writes its fields by their PC
 * addresses.
 */
#include "services/simulated_bios_area.h"

uint8_t ZINTARO_BIOS_AREA[BIOS_AREA_BYTES];

namespace zhost {

namespace {
uint8_t& at(uint32_t address) { return ZINTARO_BIOS_AREA[address - BIOS_AREA_BASE]; }
}  // namespace

void bios_set_screen_size(unsigned columns, unsigned rows) {
  at(BIOS_SCREEN_COLUMNS) = static_cast<uint8_t>(columns);
  at(BIOS_SCREEN_LAST_ROW) = static_cast<uint8_t>(rows - 1);
}

void bios_set_ticks(uint32_t ticks) {
  // Lowest byte first: 0x00012345 is stored as 45 23 01 00.
  for (uint32_t i = 0; i < 4; ++i) at(BIOS_TIMER_TICKS + i) = static_cast<uint8_t>(ticks >> (8 * i));
}

uint32_t bios_ticks() {
  uint32_t ticks = 0;
  for (uint32_t i = 0; i < 4; ++i) ticks |= uint32_t{at(BIOS_TIMER_TICKS + i)} << (8 * i);
  return ticks;
}

uint32_t bios_ticks_at_frame(uint64_t frame, uint32_t rate) {
  // Multiplies in 64 bits before dividing, so only the final result is rounded down; `rate` must
  // not be 0.
  return static_cast<uint32_t>(frame * BIOS_TIMER_CLOCK_HZ / (uint64_t{BIOS_TIMER_DIVISOR} * rate));
}

}  // namespace zhost
