#include "decode_road/ogg_road.h"

#include <strings.h>

#include <cstring>
#include <filesystem>

#include "formats/ogg_packets.h"

namespace zhost {

namespace {

// The most samples per channel that one Opus packet decodes to (120 ms at 48 kHz).
constexpr uint32_t opus_packet_samples = 5760;

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
  if (bytes.size() < at + 4) return 0;
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Opus: the identification header as set-up data and its channel count as presets; every
// packet, the two headers included, goes to dec_decode one per call.
void opus_presets(const input_packet& head, decoder_settings& settings) {
  settings.codec_private = head.bytes;
  settings.channels = head.bytes.size() > 9 ? head.bytes[9] : 0;
  settings.out_channels = settings.channels;
  settings.pcm_block = opus_packet_samples;
  settings.advance = packet_advance::every_call;
  settings.header_packets = 2;
}

// Speex: the header packet goes to dec_first_frame, the rest to dec_decode, each until the
// module takes it; header, comment and the header's extra packets lead the stream.
void speex_presets(const input_packet& head, decoder_settings& settings) {
  const uint32_t extra = le32(head.bytes, 68);
  settings.advance = packet_advance::until_taken;
  settings.header_packets = 2 + (extra <= 16 ? extra : 0);
}

}  // namespace

bool is_ogg_path(const std::string& path) {
  const std::string extension = std::filesystem::path(path).extension().string();
  for (const char* known : {".opus", ".ogg", ".spx"})
    if (::strcasecmp(extension.c_str(), known) == 0) return true;
  return false;
}

bool starts_with_ogg_page(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

uint32_t ogg_codec_for(const input_packet& first) {
  const auto starts = [&](const char* magic) {
    return first.bytes.size() >= 8 && std::memcmp(first.bytes.data(), magic, 8) == 0;
  };
  if (starts("OpusHead")) return codec_opus;
  if (starts("Speex   ")) return codec_speex;
  return 0;
}

ogg_stream_setup open_ogg_stream(plugin_folder& folder, const std::vector<uint8_t>& bytes,
                                 const decoder_settings& base) {
  ogg_stream_setup setup;
  ogg_packets parsed = read_ogg_packets(bytes);
  setup.damage = std::move(parsed.damage);
  if (parsed.packets.empty()) {
    setup.error = "no Ogg stream in the file";
    return setup;
  }
  const uint32_t codec = ogg_codec_for(parsed.packets.front());
  if (codec == 0) {
    setup.error = "no decoder for this stream (its first packet names no codec the player knows)";
    return setup;
  }
  const module_match decoder = folder.find_decoder(codec);
  if (!decoder) {
    setup.error = folder.missing_decoder(codec);
    return setup;
  }
  decoder_settings settings = base;
  settings.codec_id = codec;
  if (codec == codec_opus) opus_presets(parsed.packets.front(), settings);
  else speex_presets(parsed.packets.front(), settings);
  setup.stream = std::make_unique<decoder_stream>(*decoder.table<decoder_module_table>(), std::move(parsed.packets),
                                                  std::move(settings), decoder.library);
  return setup;
}

}  // namespace zhost
