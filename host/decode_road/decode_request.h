// What zhost decode is asked to do: each input with its output, and the settings of the run.
#ifndef ZHOST_DECODE_REQUEST_H
#define ZHOST_DECODE_REQUEST_H

#include <cstdint>
#include <optional>
#include <string>

#include "decode_road/decoder_stream.h"
#include "decode_road/mixer_road.h"

namespace zhost {

struct decode_request {
  std::string input;
  std::string output;
};

struct decode_options {
  decoder_settings decoder;  // its codec_id is chosen per input
  bool raw = false;          // headerless f32le instead of a WAV
  std::optional<uint64_t> seek_ms;
  mixer_settings mixer;  // the PCM goes through the mixer functions when any is set
};

}  // namespace zhost

#endif
