/* The PC's BIOS data area as a visual reads it. The player's machine has it at linear address
 * 0x400; on this system the stand-in simulates bytes 0x400 to 0x4FF in one array that its
 * executable exports under ZINTARO_BIOS_AREA_SYMBOL, and a visual looks that symbol up. */
#ifndef ZINTARO_BOUNDARY_BIOS_AREA_H
#define ZINTARO_BOUNDARY_BIOS_AREA_H

#define ZINTARO_BIOS_AREA zintaro_bios_data_area
#define ZINTARO_BIOS_AREA_TEXT(name) #name
#define ZINTARO_BIOS_AREA_NAME(name) ZINTARO_BIOS_AREA_TEXT(name)
#define ZINTARO_BIOS_AREA_SYMBOL ZINTARO_BIOS_AREA_NAME(ZINTARO_BIOS_AREA)

#define BIOS_AREA_BASE 0x400u
#define BIOS_AREA_BYTES 0x100u

#define BIOS_SCREEN_COLUMNS 0x44Au  /* byte: text columns */
#define BIOS_SCREEN_LAST_ROW 0x484u /* byte: text rows minus one */
#define BIOS_TIMER_TICKS 0x46Cu     /* 32-bit little-endian count of timer ticks */

/* The timer ticks at 1193182 / 65536 Hz, about 18.2 times a second. */
#define BIOS_TIMER_CLOCK_HZ 1193182u
#define BIOS_TIMER_DIVISOR 65536u

#endif
