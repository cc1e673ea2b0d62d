#pragma once
// Draws the screen model on a terminal with ECMA-48 sequences: DOS colours as SGR, code page
// 437 as UTF-8, on the terminal's normal screen. Each draw sends only the cells that changed
// since the one before, then puts the terminal cursor where the model's cursor is and rings
// the bell once for each new beep; when nothing changed it sends nothing. Line wrapping
// (DECAWM) is off while it draws, so the last cell of row 25 never scrolls the terminal.
//
// On a terminal smaller than 80x25 the screen cannot show: a draw shows a notice naming the
// size needed and the size there is, waits until the terminal has been made large enough,
// then draws. Every resize draws the whole screen again. Pipes and files get the screen
// whatever their "size".

#include <array>
#include <cstdint>
#include <string>

#include "dos/screen.h"

namespace platform {

// The SGR parameters for a DOS foreground (0..15) and background (0..7) colour, e.g.
// "93;44" for yellow on blue.
std::string sgr_colours(int foreground, int background);

class Terminal {
 public:
  // Writes to `fd`; it is not closed. The first draw clears the terminal. `program_name`
  // names the program in the notice about a small terminal.
  explicit Terminal(int fd, std::string program_name = "This program");

  // Throws Interrupted when a stop signal ends a wait for a larger terminal.
  void draw(const dos::Screen& screen);
  // From here on a draw on a terminal that is too small leaves the notice and returns at once
  // (the program is on its way out after a signal).
  void stop_waiting_for_size() { waits_for_size_ = false; }
  // The last draw (never waiting for a larger terminal), then the attributes reset (SGR 0)
  // and the cursor left where the shell's prompt overwrites nothing: after the last text when
  // nothing follows it on the screen, else below the last row holding text; at the start of
  // a line either way (the line is ended when the cursor is not in column 1).
  void finish(const dos::Screen& screen);

  // The notice shown on a terminal that is smaller than the screen.
  static std::string size_notice(const std::string& program_name, int rows, int columns);

 private:
  void send(const std::string& bytes);
  // Takes a resize and learns the size; true when the screen can be drawn. Shows the notice
  // and waits for a larger terminal while `may_wait`.
  bool make_room(bool may_wait);
  bool too_small() const;

  int fd_;
  std::string program_name_;
  bool is_terminal_ = false;
  bool size_known_ = false;
  int rows_ = 0, columns_ = 0;  // 0: not known (drawn as if large enough)
  bool waits_for_size_ = true;
  bool notice_shown_ = false;
  bool drawn_once_ = false;  // false: the next draw clears the terminal and sends every cell
  std::uint64_t drawn_version_ = 0;
  int cursor_row_ = 0, cursor_column_ = 0;  // where the last draw left the terminal cursor
  bool broken_ = false;                     // the terminal went away; later output is dropped
  int beeps_rung_ = 0;
  std::array<std::array<dos::Cell, dos::kScreenColumns>, dos::kScreenRows> shown_{};
};

}  // namespace platform
