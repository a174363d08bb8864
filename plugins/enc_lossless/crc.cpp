/*
 * Computes both checksums by table lookup, one byte per step for CRC-8 and eight for CRC-16.
 * calc_crc8 reads a table that crc_tables_init has to fill first, whereas calc_crc16 works from
 * slices built at compile time and needs no set-up.
 */
#include "crc.h"

#include <array>
#include <cstddef>

namespace zintaro::lossless {

uint16_t crc8_lookup[256];
uint16_t crc16_lookup[256];

void crc_build_table(uint16_t* table, int32_t width, uint32_t polynomial) {
  const uint32_t top = uint32_t{1} << (width - 1);
  const uint32_t mask = (uint32_t{1} << width) - 1u;
  // The feedback word includes the bit just above the width, so the XOR also clears the bit that
  // the shift pushed out. For width 8, index 1 shifts up to 0x80 and then gives 0x100 ^ 0x107 =
  // 0x07.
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
    // The remainder's top byte meets the next data byte, so width must be at least 8. At exactly 8
    // the masked shift leaves nothing and the table entry alone is the new remainder.
    const uint32_t index = (crc >> (width - 8)) ^ data[i];
    crc = ((crc << 8) & mask) ^ table[index];
  }
  return crc;
}

uint32_t calc_crc8(const uint8_t* data, int32_t length) { return calc_crc(crc8_lookup, 8, data, length); }

namespace {

// CRC-16 eight bytes at a time: slice k maps a byte to the remainder it leaves when k zero bytes
// follow it, so eight lookups replace eight dependent steps. Built at compile time from the
// same polynomial as crc16_lookup (slice 0).
using crc16_slice_table = std::array<std::array<uint16_t, 256>, 8>;

constexpr crc16_slice_table build_crc16_slices() {
  crc16_slice_table slices{};
  for (uint32_t index = 0; index < 256; ++index) {
    uint32_t c = index << 8;
    for (int32_t bit = 0; bit < 8; ++bit) c = (c & 0x8000u) != 0 ? (c << 1) ^ 0x18005u : c << 1;
    slices[0][index] = static_cast<uint16_t>(c);
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t index = 0; index < 256; ++index) {
      const uint32_t previous = slices[k - 1][index];
      slices[k][index] = static_cast<uint16_t>(((previous << 8) & 0xFFFFu) ^ slices[0][previous >> 8]);
    }
  }
  return slices;
}

constexpr crc16_slice_table crc16_slices = build_crc16_slices();

}  // namespace

uint32_t calc_crc16(const uint8_t* data, int32_t length) {
  uint32_t crc = 0;
  int32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    const uint8_t* d = data + i;
    // The running remainder overlaps the first two bytes. d[0] has seven bytes behind it and so
    // uses slice 7; d[7] has none and uses slice 0.
    crc = crc16_slices[7][d[0] ^ (crc >> 8)] ^ crc16_slices[6][d[1] ^ (crc & 0xFFu)] ^ crc16_slices[5][d[2]] ^
          crc16_slices[4][d[3]] ^ crc16_slices[3][d[4]] ^ crc16_slices[2][d[5]] ^ crc16_slices[1][d[6]] ^
          crc16_slices[0][d[7]];
  }
  for (; i < length; ++i) crc = ((crc << 8) & 0xFFFFu) ^ crc16_slices[0][(crc >> 8) ^ data[i]];
  return crc;
}

}  // namespace zintaro::lossless
