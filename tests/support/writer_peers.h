// The disk writers that tests run through zhost convert, each with the plug-in that holds it,
// the extension of its file and the peer tool that decodes that file back into a WAV.
#ifndef ZINTARO_TESTS_SUPPORT_WRITER_PEERS_H
#define ZINTARO_TESTS_SUPPORT_WRITER_PEERS_H

#include <filesystem>
#include <string>

#include "support/shell_files.h"

namespace test_support {

struct writer_peer {
  const char* writer;     // the name convert takes
  const char* plugin;     // the shared object it is in
  const char* tool;       // the peer decoder
  const char* extension;  // of the file the writer creates
  const char* back;       // the peer's command up to its output and input: BACK OUT.wav IN
  // The plug-in is built and the peer installed.
  bool ready() const {
    return std::filesystem::exists(std::string(ZINTARO_PLUGIN_DIR) + "/" + plugin + ".so") && tool_available(tool);
  }
  // The peer's decoding of `file` into `wav`.
  bool decode(const std::string& file, const std::string& wav) const {
    return run_command(back + quoted(wav) + " " + quoted(file)).status == 0;
  }
};

inline const writer_peer flac_peer{"FLAC", "enc_lossless", "flac", ".FLA", "flac -s -d -f -o "};
inline const writer_peer wavpack_peer{"WAVP", "enc_hybrid", "wvunpack", ".WV", "wvunpack -q -y -o "};
inline const writer_peer vorbis_peer{"OGGV", "enc_vorbis", "oggdec", ".OGG", "oggdec -Q -o "};

}  // namespace test_support

#endif
