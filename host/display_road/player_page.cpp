#include "display_road/player_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zhost {

namespace {

// Colour attributes: background in the high nibble, foreground in the low one.
constexpr uint8_t title_colour = 0x1F;   // white on blue
constexpr uint8_t label_colour = 0x0B;   // light cyan on black
constexpr uint8_t text_colour = 0x0F;    // white on black
constexpr uint8_t field_colour = 0x08;   // dark grey on black
constexpr uint8_t status_colour = 0x70;  // black on light grey
constexpr uint8_t bar_low = 0x0A, bar_middle = 0x0E, bar_high = 0x0C;

// Characters of the PC's code page 437.
constexpr uint8_t full_block = 0xDB, light_shade = 0xB0, middle_dot = 0xFA, lower_half = 0xDC;

struct page_writer {
  uint8_t* screen;
  unsigned columns, rows;

  void put(unsigned column, unsigned row, uint8_t character, uint8_t colour) const {
    if (column >= columns || row >= rows) return;
    uint8_t* cell = screen + (size_t{row} * columns + column) * 2;
    cell[0] = character;
    cell[1] = colour;
  }
  void fill_row(unsigned row, uint8_t character, uint8_t colour) const {
    for (unsigned column = 0; column < columns; ++column) put(column, row, character, colour);
  }
  void text(unsigned column, unsigned row, const std::string& words, uint8_t colour) const {
    for (char c : words) put(column++, row, static_cast<uint8_t>(c), colour);
  }
  // A bar of `width` cells, `level` (0 to 1) of it lit, coloured by how far it reaches.
  void level_bar(unsigned column, unsigned row, unsigned width, double level) const {
    const unsigned lit = static_cast<unsigned>(std::lround(std::clamp(level, 0.0, 1.0) * width));
    for (unsigned i = 0; i < width; ++i) {
      const uint8_t colour = i * 10 < width * 6 ? bar_low : i * 10 < width * 85 / 10 ? bar_middle : bar_high;
      put(column + i, row, i < lit ? full_block : light_shade, i < lit ? colour : field_colour);
    }
  }
};

// A level that wanders like music does: a few slow sines, between 0 and 1.
double wandering_level(double seconds, double offset) {
  const double value = 0.55 + 0.25 * std::sin(seconds * 2.1 + offset) + 0.15 * std::sin(seconds * 5.3 + 2 * offset) +
                       0.05 * std::sin(seconds * 13.7 + 3 * offset);
  return std::clamp(value, 0.0, 1.0);
}

std::string clock_text(double seconds) {
  const long hundredths = std::lround(seconds * 100);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld.%02ld", hundredths / 6000 % 100, hundredths / 100 % 60, hundredths % 100);
  return text;
}

}  // namespace

void draw_player_page(uint8_t* screen, unsigned columns, unsigned rows, const player_page& page) {
  const page_writer out{screen, columns, rows};
  const double t = page.seconds;

  out.fill_row(0, ' ', title_colour);
  out.text(1, 0, "Zintaro  " + page.title, title_colour);

  out.fill_row(1, ' ', text_colour);
  out.fill_row(2, ' ', text_colour);
  out.text(1, 2, "Time", label_colour);
  out.text(7, 2, clock_text(t) + " / 03:45.00", text_colour);
  const unsigned bar_width = columns > 14 ? std::min(columns - 14, 50u) : 0;
  for (unsigned channel = 0; channel < 2; ++channel) {
    const unsigned row = 3 + channel;
    out.fill_row(row, ' ', text_colour);
    out.text(1, row, channel == 0 ? "Left" : "Right", label_colour);
    out.level_bar(7, row, bar_width, wandering_level(t, channel * 1.7));
  }

  // The analyser: one band per column over a dotted field, from row 6 to the status line.
  const unsigned top = 6, bottom = rows > 1 ? rows - 1 : rows;
  const unsigned height = bottom > top ? bottom - top : 0;
  for (unsigned column = 0; column < columns; ++column) {
    const double band = wandering_level(t * 1.3, column * 0.37) * (1.0 - 0.5 * column / std::max(columns, 1u));
    const double cells = band * height;
    for (unsigned row = top; row < bottom; ++row) {
      const unsigned from_bottom = bottom - 1 - row;
      const uint8_t colour = from_bottom * 10 < height * 6 ? bar_low : from_bottom * 10 < height * 85 / 10 ? bar_middle : bar_high;
      if (from_bottom + 1 <= cells)
        out.put(column, row, full_block, colour);
      else if (from_bottom + 0.5 <= cells)
        out.put(column, row, lower_half, colour);
      else
        out.put(column, row, (row + column) % 2 ? middle_dot : ' ', field_colour);
    }
  }

  if (rows > 1) {
    char status[96];
    std::snprintf(status, sizeof status, " 44100 Hz  16 bit  stereo   frame %llu   Ctrl-C stops",
                  static_cast<unsigned long long>(page.frame));
    out.fill_row(rows - 1, ' ', status_colour);
    out.text(0, rows - 1, status, status_colour);
  }
}

}  // namespace zhost
