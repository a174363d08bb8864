// What the stand-in player shows on its text screen while music plays: a title line, a time
// counter, two level bars, a spectrum analyser over a dotted field and a status line, all
// moving with the simulated time, so that a visual's handling of live output can be seen.
#ifndef ZHOST_PLAYER_PAGE_H
#define ZHOST_PLAYER_PAGE_H

#include <cstdint>
#include <string>

namespace zhost {

struct player_page {
  std::string title;     // shown in the title line
  double seconds = 0;    // simulated playing time
  uint64_t frame = 0;
};

// Draws the page into `screen`: columns x rows cells of character and attribute byte.
void draw_player_page(uint8_t* screen, unsigned columns, unsigned rows, const player_page& page);

}  // namespace zhost

#endif
