/*
 * Answers one-byte reads from the BIOS data area. Bytes come from a simulated area if the process
 * exports one, otherwise from fixed screen dimensions and a tick count derived from the monotonic
 * clock; other addresses read as 0.
 */
#include "bios_read.h"

#include <dlfcn.h>

#include <ctime>

#include "boundary/bios_area.h"

namespace zintaro::tiles {

namespace {

constexpr uint8_t fallback_columns = 80;
constexpr uint8_t fallback_last_row = 24;

// The stand-in's area, looked up once in the whole process (the player has none).
const uint8_t* simulated_area() {
  // A failed lookup is remembered too, so an area loaded after the first read is not noticed.
  static const uint8_t* const area = static_cast<const uint8_t*>(dlsym(RTLD_DEFAULT, ZINTARO_BIOS_AREA_SYMBOL));
  return area;
}

uint64_t monotonic_nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

}  // namespace

uint32_t bios_ticks_in(uint64_t nanoseconds) {
  // ticks = nanoseconds * clock / (divisor * 1e9), split so that no product overflows 64 bits.
  constexpr uint64_t second = 1000000000u;
  const uint64_t whole = nanoseconds / second * BIOS_TIMER_CLOCK_HZ;
  // Carries the remainder of the whole seconds into the fraction, so the split loses no tick
  // against a single exact division.
  const uint64_t rest = (whole % BIOS_TIMER_DIVISOR) * second + nanoseconds % second * BIOS_TIMER_CLOCK_HZ;
  return static_cast<uint32_t>(whole / BIOS_TIMER_DIVISOR + rest / (BIOS_TIMER_DIVISOR * second));
}

uint8_t bios_fallback_byte(uint32_t address, uint64_t nanoseconds) {
  const uint32_t ticks = bios_ticks_in(nanoseconds);
  switch (address) {
    case BIOS_SCREEN_COLUMNS: return fallback_columns;
    case BIOS_SCREEN_LAST_ROW: return fallback_last_row;
    case BIOS_TIMER_TICKS:
    case BIOS_TIMER_TICKS + 1:
    case BIOS_TIMER_TICKS + 2:
    // The count is served low byte first: 0x1234 ticks read as 0x34, 0x12, 0, 0.
    case BIOS_TIMER_TICKS + 3: return static_cast<uint8_t>(ticks >> (8 * (address - BIOS_TIMER_TICKS)));
    default: return 0;
  }
}

uint8_t bios_read_byte(uint32_t address) {
  if (address < BIOS_AREA_BASE || address >= BIOS_AREA_BASE + BIOS_AREA_BYTES) return 0;
  if (const uint8_t* area = simulated_area()) return area[address - BIOS_AREA_BASE];
  return bios_fallback_byte(address, monotonic_nanoseconds());
}

}  // namespace zintaro::tiles
