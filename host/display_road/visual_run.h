// zhost visual's road: a display module run over the stand-in's text screen in the player's
// calling order, either drawn live in the terminal at the module's rate or, for tests, dumped
// frame by frame.
#ifndef ZHOST_VISUAL_RUN_H
#define ZHOST_VISUAL_RUN_H

#include <cstdint>
#include <optional>
#include <string>

#include "loader/plugin_library.h"

namespace zhost {

struct visual_options {
  unsigned columns = 80;
  unsigned rows = 25;
  std::optional<uint64_t> frames;  // none: until Ctrl-C
  // Empty: live in the terminal over the player's page. Else the player's screen holds cell
  // 0x8000 | (row x columns + column), and each frame's visible cells are appended here.
  std::string dump_path;
};

// The cell value that the dump fills position i of the player's screen with.
inline uint16_t dump_cell(uint32_t index) { return static_cast<uint16_t>(0x8000u | index); }

// Exit status: 0, or 1 when the module refused, broke the player's screen or the dump could not
// be written. One line on stderr says what ran.
int run_visual(const plugin_library& library, const module_info& module, const visual_options& options);

}  // namespace zhost

#endif
