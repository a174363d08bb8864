// The input of the packet decoders' fuzz targets after their control bytes: records of a
// 16-bit little-endian word and that many packet bytes. The word's top bit asks for a dec_clear
// before the packet, with the flags in its next two bits (0, 2, 4 or 6); its low 13 bits are the
// length. Each packet gets a heap block of exactly its size, so that a read past it is seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct fuzz_packet {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t size = 0;
  bool clear_first = false;
  uint32_t clear_flags = 0;
};

inline std::vector<fuzz_packet> read_packet_records(const uint8_t* data, size_t size) {
  std::vector<fuzz_packet> packets;
  size_t at = 0;
  while (at + 2 <= size) {
    const uint32_t word = data[at] | data[at + 1] << 8;
    at += 2;
    fuzz_packet packet;
    packet.clear_first = word & 0x8000;
    packet.clear_flags = (word >> 12) & 6;
    packet.size = static_cast<uint32_t>(std::min<size_t>(word & 0x1FFF, size - at));
    packet.bytes.reset(new uint8_t[packet.size ? packet.size : 1]);
    for (uint32_t i = 0; i < packet.size; ++i) packet.bytes[i] = data[at + i];
    at += packet.size;
    packets.push_back(std::move(packet));
  }
  return packets;
}
