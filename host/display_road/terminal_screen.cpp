/*
 * Turns character and attribute cells into one string of escape sequences and writes it to
 * standard output. A session changes the terminal in its constructor and undoes that in its
 * destructor, while draw clips each screen and passes it through ansi_frame to write_all. Signals
 * reach the rest of the program only through one process-wide flag, which the constructor clears,
 * so sessions must not overlap.
 */
#include "display_road/terminal_screen.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "common/charmaps.h"

namespace zhost {

namespace {

volatile sig_atomic_t stop_requested = 0;

// Only sets the flag, since little else is allowed in a signal handler; the drawing loop has to
// poll interrupted() to notice it.
void request_stop(int) { stop_requested = 1; }

// The PC's colour order (blue before red) in ANSI's (red before blue).
constexpr int ansi_colour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// SGR for an attribute byte: foreground in bits 0-3 (bit 3 bright), background in bits 4-6,
// bit 7 taken as a bright background rather than blinking.
std::string colour_sequence(uint8_t attribute) {
  // Attribute 0x1F gives 7 + 90 = 97 for the foreground and 4 + 40 = 44 for the background, so the
  // sequence is ESC[0;97;44m.
  const int foreground = ansi_colour[attribute & 7] + (attribute & 0x08 ? 90 : 30);
  const int background = ansi_colour[(attribute >> 4) & 7] + (attribute & 0x80 ? 100 : 40);
  return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
}

// UTF-8 of each character byte; control characters show as spaces.
const std::array<std::string, 256>& glyphs() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> made;
    const codepage_entry* page = codepage_find("CP437");
    for (unsigned byte = 0; byte < 256; ++byte) {
      const uint16_t code_point = byte < 0x20 || byte == 0x7F ? ' ' : codepage_code_point(*page, static_cast<uint8_t>(byte));
      // Three bytes are enough because a 16-bit code point never needs more in UTF-8.
      uint8_t bytes[3];
      const uint32_t length = utf8_encode_code_point(code_point, bytes);
      made[byte].assign(reinterpret_cast<const char*>(bytes), length);
    }
    return made;
  }();
  return table;
}

void write_all(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    // Any other failure drops the rest of the text without a report.
    if (wrote <= 0) return;
    done += static_cast<size_t>(wrote);
  }
}

void catch_signal(int signal, struct sigaction* saved) {
  struct sigaction action {};
  action.sa_handler = request_stop;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, saved);  // no SA_RESTART: a sleep ends at once
}

constexpr const char* take_screen = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J";
constexpr const char* give_screen = "\x1b[0m\x1b[?25h\x1b[?1049l";

}  // namespace

std::string ansi_frame(const uint8_t* cells, unsigned stride, unsigned columns, unsigned rows) {
  std::string out;
  out.reserve(size_t{columns} * rows * 4 + rows * 8);
  // No byte equals -1, so the first cell always sets its colour; later cells do so only on a
  // change, also across rows.
  int attribute = -1;
  for (unsigned row = 0; row < rows; ++row) {
    out += "\x1b[" + std::to_string(row + 1) + ";1H";
    // Rows are found by the stride, not by the drawn width, so a clipped frame still starts each
    // row at its true first cell.
    const uint8_t* cell = cells + size_t{row} * stride * 2;
    for (unsigned column = 0; column < columns; ++column, cell += 2) {
      if (cell[1] != attribute) {
        attribute = cell[1];
        out += colour_sequence(cell[1]);
      }
      out += glyphs()[cell[0]];
    }
  }
  return out + "\x1b[0m";
}

terminal_session::terminal_session() {
  stop_requested = 0;
  // The handlers go in before the terminal is changed, so that a signal from here on sets the flag
  // instead of ending the process with the terminal altered.
  catch_signal(SIGINT, &saved_int_);
  catch_signal(SIGTERM, &saved_term_);
  catch_signal(SIGHUP, &saved_hup_);
  input_is_terminal_ = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved_input_) == 0;
  if (input_is_terminal_) {
    termios quiet = saved_input_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);  // Ctrl-C still signals
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  write_all(take_screen);
}

terminal_session::~terminal_session() {
  write_all(give_screen);
  if (input_is_terminal_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_input_);  // keys typed meanwhile are dropped
  sigaction(SIGINT, &saved_int_, nullptr);
  sigaction(SIGTERM, &saved_term_, nullptr);
  sigaction(SIGHUP, &saved_hup_, nullptr);
}

void terminal_session::draw(const uint8_t* cells, unsigned columns, unsigned rows) {
  winsize size{};
  // A pipe, or a terminal that reports a zero size, gets the whole screen unclipped.
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    write_all(ansi_frame(cells, columns, std::min<unsigned>(columns, size.ws_col), std::min<unsigned>(rows, size.ws_row)));
  } else {
    write_all(ansi_frame(cells, columns, columns, rows));
  }
}

bool terminal_session::interrupted() { return stop_requested != 0; }

}  // namespace zhost
