// The whole PCM that an infile module renders for a file, for roads that need its length and
// form before they begin (zhost convert): in_open, in_get_tags, in_read to the end, in_close.
// An infile module that hands a compressed stream instead is only opened and handed back.
#ifndef ZHOST_INFILE_RENDER_H
#define ZHOST_INFILE_RENDER_H

#include <memory>
#include <optional>
#include <string>

#include "boundary/infile.h"
#include "decode_road/infile_stream.h"
#include "formats/wav_reader.h"

namespace zhost {

struct infile_render {
  wav_audio audio;  // integer samples of the module's bits_per_sample
  std::optional<std::string> title;
  std::unique_ptr<infile_stream> handed;  // in place of the rest: the opened infile hands a stream
};

// Throws std::runtime_error with the reason when the module cannot open or render the file.
infile_render render_infile(const infile_module_table& table, const std::string& path);

}  // namespace zhost

#endif
