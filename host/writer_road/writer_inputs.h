// The inputs of zhost convert: WAV files read by the stand-in's own parser, MP3 files decoded
// by the dec_mpegaudio plug-in, files that an infile module opens (tracker modules), and Opus
// and Speex in Ogg through the Ogg road.
#ifndef ZHOST_WRITER_INPUTS_H
#define ZHOST_WRITER_INPUTS_H

#include <memory>
#include <stdexcept>
#include <string>

#include "loader/plugin_folder.h"
#include "writer_road/writer_road.h"

namespace zhost {

// A compressed input in which no frame decodes.
struct no_audio_found : std::runtime_error {
  explicit no_audio_found(const std::string& path) : std::runtime_error("no audio found in " + path) {}
};

// Throws std::runtime_error with the reason when the input cannot be read, no_audio_found when
// nothing of it decodes.
std::unique_ptr<pcm_input> open_pcm_input(const std::string& path, plugin_folder& folder);

}  // namespace zhost

#endif
