// zhost decode's road: each input through the decoder module whose codec_list holds its
// codec, into a float WAV (or raw f32le, or the compressed frames in pass-through); a WAV input
// is played as it is stored, into a WAV (or raw samples) of its own format. Several inputs are
// decoded interleaved, one module call per stream in turn; with the tone controls they are
// played one after another, since the mixer functions share one equaliser.
#ifndef ZHOST_DECODE_RUN_H
#define ZHOST_DECODE_RUN_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "decode_road/decode_request.h"
#include "formats/wav_writer.h"
#include "loader/plugin_folder.h"

namespace zhost {

// The codec identifier the player's parser gives a file by its extension: .mp3 0x55,
// .mp2 0x50; 0 for a file it cannot hand to a decoder.
uint32_t codec_for_path(const std::string& path);
// The extensions (".mp3", blank-separated) that the parser gives the codec; "" for none.
std::string extensions_of_codec(uint32_t codec);
// A .wav file (any case), which the stand-in reads itself.
bool is_wav_path(const std::string& path);

// Exit status: 0 when every stream decoded, 1 when a module or a file failed. Diagnostics go
// to stderr, one line each.
int decode_files(plugin_folder& folder, const std::vector<decode_request>& requests, const decode_options& options);

}  // namespace zhost

#endif
