// The stand-in's pairing for an infile module that hands a compressed stream (the DTS infile):
// its stream goes to the decoder module whose codec_list holds the codec_id that in_open stored
// in the stream_record, and both share that record from then on (decoder_stream's infile input).
#ifndef ZHOST_INFILE_PAIRING_H
#define ZHOST_INFILE_PAIRING_H

#include <memory>
#include <string>

#include "decode_road/decoder_stream.h"
#include "decode_road/infile_stream.h"
#include "loader/plugin_folder.h"

namespace zhost {

struct paired_stream_setup {
  std::unique_ptr<decoder_stream> stream;  // not yet open; null when `error` says why
  std::string error;
};

// `infile` is open and hands a stream. `base` gives the player's general settings.
paired_stream_setup pair_with_decoder(plugin_folder& folder, std::unique_ptr<infile_stream> infile,
                                      const decoder_settings& base);

}  // namespace zhost

#endif
