// A text screen of 2-byte cells shown in a terminal: characters of code page 437 as UTF-8,
// attribute bytes as ANSI colours. The session takes the terminal (alternate screen, hidden
// cursor, no echo) and gives it back as it was, also after Ctrl-C.
#ifndef ZHOST_TERMINAL_SCREEN_H
#define ZHOST_TERMINAL_SCREEN_H

#include <termios.h>

#include <csignal>
#include <cstdint>
#include <string>

namespace zhost {

// Escape sequences that draw the top-left `columns` x `rows` cells of a screen `stride` cells
// wide, one row after the other from the terminal's home position.
std::string ansi_frame(const uint8_t* cells, unsigned stride, unsigned columns, unsigned rows);

class terminal_session {
 public:
  terminal_session();   // output goes to standard output, terminal or not
  ~terminal_session();  // terminal restored
  terminal_session(const terminal_session&) = delete;
  terminal_session& operator=(const terminal_session&) = delete;

  // Draws a columns x rows screen, clipped to the terminal's current size.
  void draw(const uint8_t* cells, unsigned columns, unsigned rows);
  // True once Ctrl-C (or a request to terminate) arrived.
  static bool interrupted();

 private:
  bool input_is_terminal_ = false;
  termios saved_input_{};
  struct sigaction saved_int_{}, saved_term_{}, saved_hup_{};
};

}  // namespace zhost

#endif
