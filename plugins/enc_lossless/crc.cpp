#include "crc.h"

namespace zintaro::lossless {

uint16_t crc8_lookup[256];
uint16_t crc16_lookup[256];

void crc_build_table(uint16_t* table, int32_t width, uint32_t polynomial) {
  const uint32_t top = uint32_t{1} << (width - 1);
  const uint32_t mask = (uint32_t{1} << width) - 1u;
  const uint32_t feedback = polynomial + (uint32_t{1} << width);
  for (uint32_t index = 0; index < 256; ++index) {
    uint32_t c = index;
    for (int32_t bit = 0; bit < width; ++bit) c = (c & top) != 0 ? (c << 1) ^ feedback : c << 1;
    table[index] = static_cast<uint16_t>(c & mask);
  }
}

void crc_tables_init() {
  crc_build_table(crc8_lookup, 8, 0x07);
  crc_build_table(crc16_lookup, 16, 0x8005);
}

uint32_t calc_crc(const uint16_t* table, int32_t width, const uint8_t* data, int32_t length) {
  const uint32_t mask = (uint32_t{1} << width) - 1u;
  uint32_t crc = 0;
  for (int32_t i = 0; i < length; ++i) {
    const uint32_t index = (crc >> (width - 8)) ^ data[i];
    crc = ((crc << 8) & mask) ^ table[index];
  }
  return crc;
}

uint32_t calc_crc8(const uint8_t* data, int32_t length) { return calc_crc(crc8_lookup, 8, data, length); }

uint32_t calc_crc16(const uint8_t* data, int32_t length) { return calc_crc(crc16_lookup, 16, data, length); }

}  // namespace zintaro::lossless
