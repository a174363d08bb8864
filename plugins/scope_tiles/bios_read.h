// The visual's window on the PC's BIOS data area. The plug-in never reads an absolute address:
// it reads the stand-in's simulated area when the process has one, else it falls back to an
// 80-column, 25-row screen and a timer tick taken from the monotonic clock.
#ifndef ZINTARO_SCOPE_TILES_BIOS_READ_H
#define ZINTARO_SCOPE_TILES_BIOS_READ_H

#include <cstdint>

namespace zintaro::tiles {

// One byte of the area 0x400-0x4FF; 0 outside it.
uint8_t bios_read_byte(uint32_t address);

// What bios_read_byte gives without a simulated area, at `nanoseconds` of the monotonic clock.
uint8_t bios_fallback_byte(uint32_t address, uint64_t nanoseconds);
// Timer ticks in `nanoseconds`, rounded down.
uint32_t bios_ticks_in(uint64_t nanoseconds);

}  // namespace zintaro::tiles

#endif
