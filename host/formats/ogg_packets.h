// The stand-in's Ogg parser: the pages of a whole file, through libogg, into the packets of the
// logical stream that begins first and of each link chained after it (a stream that begins once
// the one before has ended or carried data, under a new serial number or the same one), with
// what it found damaged on the way. Streams that begin beside the played one are passed over.
#ifndef ZHOST_OGG_PACKETS_H
#define ZHOST_OGG_PACKETS_H

#include <cstdint>
#include <string>
#include <vector>

#include "decode_road/decoder_stream.h"

namespace zhost {

struct ogg_packets {
  std::vector<input_packet> packets;  // every link's, one link after the other
  std::vector<size_t> link_starts;    // the index of each link's first packet: 0, then one per chained link
  std::vector<std::string> damage;    // one line per kind of damage found
};

ogg_packets read_ogg_packets(const std::vector<uint8_t>& bytes);

}  // namespace zhost

#endif
