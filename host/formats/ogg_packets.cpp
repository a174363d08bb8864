#include "formats/ogg_packets.h"

#include <ogg/ogg.h>

#include <cstring>

namespace zhost {

namespace {

// libogg's two states for one file, released whatever happens.
struct ogg_reader {
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  bool stream_ready = false;
  ogg_reader() { ogg_sync_init(&sync); }
  ~ogg_reader() {
    if (stream_ready) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
  }
  ogg_reader(const ogg_reader&) = delete;
  ogg_reader& operator=(const ogg_reader&) = delete;
};

constexpr long feed_bytes = 65536;

}  // namespace

ogg_packets read_ogg_packets(const std::vector<uint8_t>& bytes) {
  ogg_packets out;
  ogg_reader reader;
  bool skipped = false, gap = false;
  size_t offset = 0;
  for (;;) {
    ogg_page page;
    const int found = ogg_sync_pageout(&reader.sync, &page);
    if (found < 0) {
      skipped = true;  // bytes without a page, or a page that failed its checksum
      continue;
    }
    if (found == 0) {
      if (offset >= bytes.size()) break;
      const long count = static_cast<long>(std::min<size_t>(feed_bytes, bytes.size() - offset));
      char* room = ogg_sync_buffer(&reader.sync, count);
      if (room == nullptr) break;
      std::memcpy(room, bytes.data() + offset, static_cast<size_t>(count));
      ogg_sync_wrote(&reader.sync, count);
      offset += static_cast<size_t>(count);
      continue;
    }
    // The first stream that begins is the one played; pages of any other are passed over.
    if (!reader.stream_ready) {
      if (!ogg_page_bos(&page)) continue;
      ogg_stream_init(&reader.stream, ogg_page_serialno(&page));
      reader.stream_ready = true;
    }
    if (ogg_page_serialno(&page) != reader.stream.serialno) continue;
    if (ogg_stream_pagein(&reader.stream, &page) != 0) continue;
    ogg_packet packet;
    for (int got; (got = ogg_stream_packetout(&reader.stream, &packet)) != 0;) {
      if (got < 0) {
        gap = true;  // a page is missing: the packet that spans it is lost
        continue;
      }
      input_packet kept;
      kept.bytes.assign(packet.packet, packet.packet + packet.bytes);
      kept.granule = packet.granulepos;
      out.packets.push_back(std::move(kept));
    }
  }
  if (skipped) out.damage.push_back("damaged Ogg data skipped (bytes that are no page, or a page with a wrong checksum)");
  if (gap) out.damage.push_back("Ogg pages are missing: the packets they held are lost");
  if (reader.sync.fill > reader.sync.returned) out.damage.push_back("the file ends inside an Ogg page");
  return out;
}

}  // namespace zhost
