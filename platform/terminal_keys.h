#pragma once
// Keys from a file descriptor (standard input): a terminal is put in raw mode (no echo, no
// line editing, CR not turned into LF; Ctrl-C still raises SIGINT), a pipe or file is read
// as it is. Reads block in poll/read without spinning; a lone ESC is told from an escape
// sequence by a short pause. A signal (SIGINT, SIGTERM, SIGHUP) ends the wait with
// Interrupted; a resize of the terminal (SIGWINCH) runs the resize handler and the wait goes
// on.

#include <termios.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>

#include "dos/console.h"
#include "dos/key_decoder.h"

namespace platform {

class TerminalKeys : public dos::KeySource {
 public:
  explicit TerminalKeys(int fd = 0);
  ~TerminalKeys() override;
  TerminalKeys(const TerminalKeys&) = delete;
  TerminalKeys& operator=(const TerminalKeys&) = delete;

  // The next key; nothing at end of input (or when the descriptor can no longer be read).
  // Throws Interrupted when a signal arrives while it waits.
  std::optional<dos::Key> next_key() override;

  // Runs while a key is awaited whenever the terminal was resized (the screen is drawn anew).
  void set_resize_handler(std::function<void()> handler) { on_resize_ = std::move(handler); }

  // Forgets the keys typed on the terminal that have not been read yet (the keys typed while
  // the screen could not show). Keys from a pipe or file are all kept.
  void drop_typed();

  // Puts the terminal back in the mode it had; safe to call more than once.
  void restore();
  bool is_terminal() const { return is_terminal_; }

  // How long input must pause after an ESC for it to count as the Escape key.
  static constexpr std::chrono::milliseconds kEscapeTimeout{50};

 private:
  // Waits until the descriptor is readable; false when `timeout_ms` ran out first.
  bool wait_readable(int timeout_ms);

  int fd_;
  bool is_terminal_ = false;
  bool raw_ = false;
  termios saved_{};
  dos::KeyDecoder decoder_;
  std::deque<dos::Key> ready_;
  bool at_end_ = false;
  std::function<void()> on_resize_;
};

}  // namespace platform
