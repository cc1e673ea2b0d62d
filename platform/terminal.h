#pragma once
// Draws the screen model on a terminal with ECMA-48 sequences: DOS colours as SGR, code page
// 437 as UTF-8, on the terminal's normal screen. Each draw sends only the cells that changed
// since the one before, then puts the terminal cursor where the model's cursor is and rings
// the bell once for each new beep. Line wrapping (DECAWM) is off while it draws, so the last
// cell of row 25 never scrolls the terminal.

#include <array>
#include <string>

#include "dos/screen.h"

namespace platform {

// The SGR parameters for a DOS foreground (0..15) and background (0..7) colour, e.g.
// "93;44" for yellow on blue.
std::string sgr_colours(int foreground, int background);

class Terminal {
 public:
  // Writes to `fd`; it is not closed. The first draw clears the terminal.
  explicit Terminal(int fd);

  void draw(const dos::Screen& screen);
  // The last draw, then the attributes reset (SGR 0) and the cursor left where the shell's
  // prompt overwrites nothing: at the model's cursor when nothing follows it on the screen,
  // else at the start of the row below the last one holding text.
  void finish(const dos::Screen& screen);

 private:
  void send(const std::string& bytes);

  int fd_;
  bool drawn_once_ = false;
  bool broken_ = false;  // the terminal went away; later output is dropped
  int beeps_rung_ = 0;
  std::array<std::array<dos::Cell, dos::kScreenColumns>, dos::kScreenRows> shown_{};
};

}  // namespace platform
