// The end of one OUT of zhost decode: closed with its header complete, or, when not one audio
// frame reached it, removed again with one line saying that the input held no audio.
#ifndef ZHOST_DECODE_OUTPUT_H
#define ZHOST_DECODE_OUTPUT_H

#include <cstdint>
#include <optional>
#include <string>

#include "formats/wav_writer.h"

namespace zhost {

// False when OUT could not be created or written, or held no audio (each with its line on
// stderr); true when it holds audio or was never asked for.
bool finish_decode_output(audio_file_writer& writer, const std::string& input, const std::string& output,
                          std::optional<uint64_t> seek_ms);
// The line for an input that gives no audio frame: "zhost: no audio found in INPUT", after a
// seek with ": nothing after N ms".
void say_no_audio(const std::string& input, std::optional<uint64_t> seek_ms);

}  // namespace zhost

#endif
