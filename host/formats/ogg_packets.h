// The stand-in's Ogg parser: the pages of a whole file, through libogg, into the packets of its
// first logical stream, with what it found damaged on the way.
#ifndef ZHOST_OGG_PACKETS_H
#define ZHOST_OGG_PACKETS_H

#include <cstdint>
#include <string>
#include <vector>

#include "decode_road/decoder_stream.h"

namespace zhost {

struct ogg_packets {
  std::vector<input_packet> packets;
  std::vector<std::string> damage;  // one line per kind of damage found
};

ogg_packets read_ogg_packets(const std::vector<uint8_t>& bytes);

}  // namespace zhost

#endif
