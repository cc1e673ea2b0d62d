#pragma once
// The progress bar of a long run on standard error, when that is a terminal: the cards done of
// the cards to print, the rate and the time left, redrawn at most ten times a second.

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace card_batch {

class ProgressMeter {
 public:
  // Shows nothing unless `shown`.
  ProgressMeter(std::ostream& out, std::uint64_t total, bool shown);
  void advance();
  // Removes the bar, leaving the line empty for what follows.
  void finish();

  // The bar's text for these figures (for tests).
  static std::string line(std::uint64_t done, std::uint64_t total, double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  std::ostream& out_;
  std::uint64_t total_;
  std::uint64_t done_ = 0;
  bool shown_;
  bool drawn_ = false;
  Clock::time_point start_ = Clock::now();
  Clock::time_point last_draw_{};
};

}  // namespace card_batch
