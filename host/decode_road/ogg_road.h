// The stand-in's Ogg road for .opus, .ogg and .spx files: the player's own parser reads the
// pages into packets, names the codec by the first packet ("OpusHead" 0x18003, "Speex   "
// 0x18002) and hands the packets to the decoder module whose codec_list holds it, with the
// presets that codec's module expects.
#ifndef ZHOST_OGG_ROAD_H
#define ZHOST_OGG_ROAD_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decode_road/decoder_stream.h"
#include "loader/plugin_folder.h"

namespace zhost {

inline constexpr uint32_t codec_opus = 0x18003;
inline constexpr uint32_t codec_speex = 0x18002;

bool is_ogg_path(const std::string& path);
// Whether the bytes begin with an Ogg page's capture pattern.
bool starts_with_ogg_page(const std::vector<uint8_t>& bytes);

// The codec of a stream by its first packet; 0 for any other.
uint32_t ogg_codec_for(const input_packet& first);

struct ogg_stream_setup {
  std::unique_ptr<decoder_stream> stream;  // not yet open; null when `error` says why
  std::string error;
  std::vector<std::string> damage;  // lines about the file's damaged pages
};

// Parses the file and sets up the stream. `base` gives the player's general settings.
ogg_stream_setup open_ogg_stream(plugin_folder& folder, const std::vector<uint8_t>& bytes,
                                 const decoder_settings& base);

}  // namespace zhost

#endif
