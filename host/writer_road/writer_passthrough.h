// Pass-through on the writer road: a writer that stores the source's compressed stream gets
// its frames unchanged, as the decoder module hands them over in its pass-through mode.
#ifndef ZHOST_WRITER_PASSTHROUGH_H
#define ZHOST_WRITER_PASSTHROUGH_H

#include <memory>
#include <string>

#include "boundary/writer.h"
#include "loader/plugin_folder.h"
#include "writer_road/pcm_input.h"

namespace zhost {

// The compressed file's frames through its decoder module; throws std::runtime_error with the
// reason when the file is not compressed or the module does not pass its frames through.
std::unique_ptr<pcm_input> open_compressed_input(const std::string& path, plugin_folder& folder);

// After an open with INPUT_FLAG_COMPRESSED: every frame to out_write, then out_close. 0 when
// the file was written; 1 when the writer did not take the stream (it is closed all the same).
int store_compressed_frames(const output_module_table& writer, aui& output, pcm_input& input);

}  // namespace zhost

#endif
