#pragma once
// The progress bar of a long run on standard error, when that is a terminal: the cards printed
// of the cards to print, the rate and the time left, on one line that fits the terminal's width
// as it is at each redraw, redrawn at most ten times a second.

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace card_batch {

class ProgressMeter {
 public:
  // Shows nothing unless `shown`. `columns` tells the terminal's width when the bar is drawn.
  ProgressMeter(std::ostream& out, bool shown, std::function<int()> columns);
  // The cards printed so far and the cards to print as now known (more when a record needs
  // continuation cards).
  void update(std::uint64_t done, std::uint64_t total);
  // Draws the last figures given, then removes the bar, leaving the line empty for what follows.
  void finish();

  // The bar's text for these figures in a terminal of `columns` (for tests): never more than
  // `columns` - 1 characters; the rate and the time left only after the first second, and they
  // are the first to go when room is short, then the bar.
  static std::string line(std::uint64_t done, std::uint64_t total, double seconds, int columns);

 private:
  using Clock = std::chrono::steady_clock;
  void draw();

  std::ostream& out_;
  bool shown_;
  std::function<int()> columns_;
  std::uint64_t done_ = 0;
  std::uint64_t total_ = 0;
  std::uint64_t drawn_done_ = 0;
  std::uint64_t drawn_total_ = 0;
  bool drawn_ = false;
  unsigned calls_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_draw_{};
};

}  // namespace card_batch
