/*
 * Joins an open infile stream to the decoder module that lists its codec, giving one
 * decoder_stream. If no module lists it, the setup returns with no stream and a filled error.
 */
#include "core/infile_pairing.h"

#include <cstdio>

namespace zhost {

paired_stream_setup pair_with_decoder(plugin_folder& folder, std::unique_ptr<infile_stream> infile,
                                      const decoder_settings& base) {
  paired_stream_setup setup;
  const uint32_t codec = infile->stream().codec_id;
  const module_match decoder = folder.find_decoder(codec);
  if (!decoder) {
    char text[96];
    std::snprintf(text, sizeof text, "the infile module hands codec 0x%X, and no decoder module lists it in ", codec);
    setup.error = text + folder.directory();
    return setup;
  }
  // A copy, so the caller's base settings keep their own codec_id.
  decoder_settings settings = base;
  settings.codec_id = codec;
  setup.stream = std::make_unique<decoder_stream>(*decoder.table<decoder_module_table>(), std::move(infile),
                                                  std::move(settings), decoder.library);
  return setup;
}

}  // namespace zhost
