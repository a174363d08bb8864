// The stand-in's PC: the BIOS data area 0x400-0x4FF that a visual reads, exported by the
// executable under its symbol so that the plug-in finds it. The player has no such symbol.
#ifndef ZHOST_SIMULATED_BIOS_AREA_H
#define ZHOST_SIMULATED_BIOS_AREA_H

#include <cstdint>

#include "boundary/bios_area.h"

extern "C" __attribute__((visibility("default"))) uint8_t ZINTARO_BIOS_AREA[BIOS_AREA_BYTES];

namespace zhost {

// Columns at 0x44A and rows minus one at 0x484, both bytes (rows 0 stores 0xFF).
void bios_set_screen_size(unsigned columns, unsigned rows);
// The 32-bit tick count at 0x46C.
void bios_set_ticks(uint32_t ticks);
uint32_t bios_ticks();
// Ticks after `frame` frames at `rate` frames per second of simulated time.
uint32_t bios_ticks_at_frame(uint64_t frame, uint32_t rate);

}  // namespace zhost

#endif
