#pragma once
// Draws the screen model on a terminal with ECMA-48 sequences: DOS colours as SGR, code page
// 437 as UTF-8, on the terminal's normal screen. Each draw sends only the cells that changed
// since the one before, then puts the terminal cursor where the model's cursor is and rings
// the bell once for each new beep; when nothing changed it sends nothing. Line wrapping
// (DECAWM) is off while it draws, so the last cell of row 25 never scrolls the terminal.
//
// On a terminal smaller than 80x25 the screen cannot show: a draw shows a notice naming the
// size needed and the size there is, waits until the terminal has been made large enough,
// then draws. An xterm-like terminal is first asked to make itself large enough (CSI 8 ; rows
// ; columns t), once; the notice shows only when the size has not changed within a moment.
// Every resize draws the whole screen again. Pipes and files get the screen whatever their
// "size".

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "dos/screen.h"

namespace platform {

// The SGR parameters for a DOS foreground (0..15) and background (0..7) colour, e.g.
// "93;44" for yellow on blue.
std::string sgr_colours(int foreground, int background);

// True for a terminal type that takes the request to resize its window (xterm and the
// terminals that call themselves xterm, rxvt).
bool takes_resize_requests(std::string_view terminal_type);

class Terminal {
 public:
  // How long a terminal asked for a larger size is given to take it.
  static constexpr std::chrono::milliseconds kResizeMoment{500};

  // Writes to `fd`; it is not closed. The first draw clears the terminal. `program_name`
  // names the program in the notice about a small terminal; `ask_for_size` lets it ask the
  // terminal for the size the screen needs before showing the notice.
  explicit Terminal(int fd, std::string program_name = "This program", bool ask_for_size = false);

  // Runs when the terminal has become large enough after the notice showed, before the screen
  // is drawn again: the keys typed at the notice are dropped there.
  void set_notice_ended_handler(std::function<void()> handler) {
    on_notice_ended_ = std::move(handler);
  }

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
  void learn_size();
  // Asks the terminal for a size the screen fits in and waits a moment for it; true when the
  // terminal is large enough then.
  bool ask_for_room();
  void end_notice();

  int fd_;
  std::string program_name_;
  bool is_terminal_ = false;
  bool size_known_ = false;
  int rows_ = 0, columns_ = 0;  // 0: not known (drawn as if large enough)
  bool waits_for_size_ = true;
  bool ask_for_size_ = false;  // not yet asked, and the terminal takes the request
  bool notice_shown_ = false;
  std::function<void()> on_notice_ended_;
  bool drawn_once_ = false;  // false: the next draw clears the terminal and sends every cell
  std::uint64_t drawn_version_ = 0;
  int cursor_row_ = 0, cursor_column_ = 0;  // where the last draw left the terminal cursor
  bool broken_ = false;                     // the terminal went away; later output is dropped
  int beeps_rung_ = 0;
  std::array<std::array<dos::Cell, dos::kScreenColumns>, dos::kScreenRows> shown_{};
};

}  // namespace platform
