/*
 * Closes a decode output and decides whether it counts as a success, deleting a file that was
 * opened but received no audio bytes.
 */
#include "decode_road/decode_output.h"

#include <cstdio>
#include <cstring>

#include "services/file_services.h"

namespace zhost {

bool finish_decode_output(audio_file_writer& writer, const std::string& input, const std::string& output,
                          std::optional<uint64_t> seek_ms) {
  // Both answers are taken before close(), so they describe the writer as the run left it.
  const bool opened = writer.is_open();
  const bool empty = writer.data_bytes() == 0;
  if (!writer.close()) {
    std::fprintf(stderr, "zhost: writing %s failed: %s\n", output.c_str(), std::strerror(writer.error()));
    return false;
  }
  // A writer that was never opened passes, and nothing is removed.
  if (!opened || !empty) return true;
  files::remove_regular_file(output);
  say_no_audio(input, seek_ms);
  return false;
}

void say_no_audio(const std::string& input, std::optional<uint64_t> seek_ms) {
  if (seek_ms)
    std::fprintf(stderr, "zhost: no audio found in %s: nothing after %llu ms\n", input.c_str(),
                 static_cast<unsigned long long>(*seek_ms));
  else
    std::fprintf(stderr, "zhost: no audio found in %s\n", input.c_str());
}

}  // namespace zhost
