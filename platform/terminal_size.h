#pragma once
// The size of the terminal the screen goes to, and its changes: SIGWINCH is noted in a flag
// while a ResizeWatch lives, and the drawing side takes the flag and asks for the new size.

#include <chrono>
#include <optional>

namespace platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The size of the terminal on `fd`; nothing when `fd` is not a terminal or the terminal does
// not know its size (a pseudo-terminal nobody gave one reports 0 by 0).
std::optional<TerminalSize> terminal_size(int fd);

// Notes SIGWINCH while it lives (and restores the previous handling after).
class ResizeWatch {
 public:
  ResizeWatch();
  ~ResizeWatch();
  ResizeWatch(const ResizeWatch&) = delete;
  ResizeWatch& operator=(const ResizeWatch&) = delete;
};

// True while a ResizeWatch lives: only then does a wait for a resize end.
bool resizes_watched();
// A resize arrived that nobody has taken yet.
bool resize_pending();
// Takes the noted resize: true when there was one.
bool take_resize();
// Blocks until a resize arrives (true), or returns false at once when none can be noticed.
// A stop signal (SIGINT, SIGTERM, SIGHUP) ends the wait with Interrupted.
bool wait_for_resize();
// The same, but no longer than `timeout`: false when it ran out first.
bool wait_for_resize(std::chrono::milliseconds timeout);

}  // namespace platform
