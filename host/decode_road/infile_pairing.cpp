/*
 * Finds the decoder for an opened infile's codec and builds a decoder_stream that takes over the
 * infile.
 */
#include "decode_road/infile_pairing.h"

namespace zhost {

paired_stream_setup pair_with_decoder(plugin_folder& folder, std::unique_ptr<infile_stream> infile,
                                      const decoder_settings& base) {
  paired_stream_setup setup;
  // Read while infile is still held here, since the move below empties it. When no decoder
  // matches, infile is destroyed with this call, which runs in_close.
  const uint32_t codec = infile->stream().codec_id;
  const module_match decoder = folder.find_decoder(codec);
  if (!decoder) {
    setup.error = "the infile module's stream: " + folder.missing_decoder(codec);
    return setup;
  }
  decoder_settings settings = base;
  settings.codec_id = codec;
  setup.stream = std::make_unique<decoder_stream>(*decoder.table<decoder_module_table>(), std::move(infile),
                                                  std::move(settings), decoder.library);
  return setup;
}

}  // namespace zhost
