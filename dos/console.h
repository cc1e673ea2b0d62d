#pragma once
// The console: the screen model plus a source of keys. Everything that waits for the user
// goes through Console::wait_key, which first brings the outside world up to date (draws the
// screen on the terminal, sends the printer's bytes where someone sees them come out) so that
// nothing the user should see is held back while the program waits.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dos/screen.h"

namespace dos {

// One key as DOS delivers it: one character, or two (a NUL and the PC scan code) for
// extended keys such as arrows and function keys.
using Key = std::string;

// Scan codes of the extended keys the decoder knows.
namespace scan {
inline constexpr char kF1 = 59, kF2 = 60, kF3 = 61, kF4 = 62, kF5 = 63, kF6 = 64, kF7 = 65,
                      kF8 = 66, kF9 = 67, kF10 = 68, kF11 = static_cast<char>(133),
                      kF12 = static_cast<char>(134);
inline constexpr char kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79,
                      kDown = 80, kPageDown = 81, kInsert = 82, kDelete = 83;
inline constexpr char kCtrlAt = 3;     // Ctrl-@ (the NUL byte)
inline constexpr char kShiftTab = 15;  // Shift-Tab
// Not a PC key: a terminal key or sequence the keyboard does not know. It is delivered as
// an extended key so that it wakes a "hit any key" wait, and every reader that looks for
// characters or known keys passes over it.
inline constexpr char kUnknown = 0;
}  // namespace scan

inline Key extended_key(char scan_code) { return Key{'\0', scan_code}; }
inline Key ignored_key() { return extended_key(scan::kUnknown); }

// Thrown when the keyboard has no more input while the program waits for a key or a line.
struct EndOfInput : std::runtime_error {
  EndOfInput() : std::runtime_error("end of keyboard input") {}
};

// Where keys come from: the terminal, a pipe, or a test script.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a key arrives; nothing at end of input.
  virtual std::optional<Key> next_key() = 0;
};

// Keys from a list, for tests.

class Console {
 public:
  explicit Console(KeySource& keys) : keys_(keys) {}

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Shows the screen (the terminal draws it); runs first in every wait and in show().
  void add_display(std::function<void()> hook) { display_.push_back(std::move(hook)); }
  // Runs before every wait for a key, after the display: the printer flushes.
  void add_before_wait(std::function<void()> hook) { before_wait_.push_back(std::move(hook)); }
  // Runs once on the way out of the program, after the before-wait hooks: the printer sends
  // everything it holds.
  void add_at_end(std::function<void()> hook) { at_end_.push_back(std::move(hook)); }
  // Brings the shown screen up to date now.
  void show() {
    for (auto& hook : display_) hook();
  }
  void run_before_wait() {
    show();
    for (auto& hook : before_wait_) hook();
  }
  // Runs every hook (display, before-wait, at-end) even when some fail, and returns what they
  // threw, in order. Used on the way out, where one failing hook (the printer) must not keep
  // the others (the terminal draw) from running.
  std::vector<std::exception_ptr> run_each_at_end() {
    std::vector<std::exception_ptr> failures;
    std::vector<std::function<void()>*> hooks;
    for (auto& hook : display_) hooks.push_back(&hook);
    for (auto& hook : before_wait_) hooks.push_back(&hook);
    for (auto& hook : at_end_) hooks.push_back(&hook);
    for (auto* hook_pointer : hooks) {
      auto& hook = *hook_pointer;
      try {
        hook();
      } catch (...) {
        failures.push_back(std::current_exception());
      }
    }
    return failures;
  }

  // Waits for the next key; throws EndOfInput when there is none.
  Key wait_key() {
    run_before_wait();
    std::optional<Key> key = keys_.next_key();
    if (!key) throw EndOfInput();
    return *key;
  }

 private:
  KeySource& keys_;
  Screen screen_;
  std::vector<std::function<void()>> display_;
  std::vector<std::function<void()>> before_wait_;
  std::vector<std::function<void()>> at_end_;
};

}  // namespace dos
