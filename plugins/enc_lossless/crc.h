// The two frame checksums: CRC-8 (x^8 + x^2 + x + 1) over the frame header and CRC-16
// (x^16 + x^15 + x^2 + 1) over the whole frame; MSB first, initial value 0, no final XOR.
#ifndef ZINTARO_ENC_LOSSLESS_CRC_H
#define ZINTARO_ENC_LOSSLESS_CRC_H

#include <cstdint>

namespace zintaro::lossless {

extern uint16_t crc8_lookup[256];
extern uint16_t crc16_lookup[256];

// Fills both tables; building them again gives the same tables.
void crc_tables_init();
void crc_build_table(uint16_t* table, int32_t width, uint32_t polynomial);
uint32_t calc_crc(const uint16_t* table, int32_t width, const uint8_t* data, int32_t length);
uint32_t calc_crc8(const uint8_t* data, int32_t length);
uint32_t calc_crc16(const uint8_t* data, int32_t length);

}  // namespace zintaro::lossless

#endif
