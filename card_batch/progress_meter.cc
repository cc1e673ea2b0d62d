/*
 * Keeps one terminal line showing how far the run has come. update stores the figures and decides
 * whether a redraw is due, draw asks for the width and writes the text that line composes, and
 * finish brings the bar up to date and erases it. drawn_ tells whether a bar is on the screen, and
 * both the throttling and the erasing depend on it.
 */
#include "card_batch/progress_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace card_batch {
namespace {

constexpr std::size_t kLongestBar = 30;
constexpr std::size_t kShortestBar = 10;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
// The clock is read at every so many updates: they come with every piece of a card.
constexpr unsigned kUpdatesPerClockReading = 16;

// Rounds before splitting, so 59.6 seconds gives 1:00 and not 0:60. Minutes run on past an hour:
// 3725 seconds is 62:05.
std::string clock_text(double seconds) {
  const long total = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

ProgressMeter::ProgressMeter(std::ostream& out, bool shown, std::function<int()> columns)
    : out_(out), shown_(shown), columns_(std::move(columns)) {}

// For 50 of 200 cards after 10 seconds in 80 columns, the rate is 5 cards/s and 150 / 5 leaves
// 0:30. These figures take 34 characters of the 79, the bar gets its full 30, and a quarter of it,
// rounded down to 7, is filled.
std::string ProgressMeter::line(std::uint64_t done, std::uint64_t total, double seconds,
                                int columns) {
  // The last column stays free: a character there leaves some terminals about to wrap.
  const std::size_t room = columns > 1 ? static_cast<std::size_t>(columns) - 1 : 0;
  const std::string count = std::to_string(done) + "/" + std::to_string(total) + " cards";
  std::string rate, left;
  if (seconds >= 1 && done > 0) {
    const double per_second = static_cast<double>(done) / seconds;
    rate = "  " + std::to_string(std::lround(per_second)) + " cards/s";
    left = "  " + clock_text(static_cast<double>(total > done ? total - done : 0) / per_second) +
           " left";
  }
  // Capped at 1 because a larger part would make bar - filled wrap below zero. A total of 0 counts
  // as complete.
  const double part =
      total == 0 ? 1.0 : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
  const auto with_bar = [&](const std::string& figures) -> std::string {
    // The 3 stands for the brackets and the blank. The subtraction is unsigned and relies on the
    // loop below having checked the room first.
    const std::size_t bar = std::min(kLongestBar, room - figures.size() - 3);
    const std::size_t filled = static_cast<std::size_t>(part * static_cast<double>(bar));
    return "[" + std::string(filled, '#') + std::string(bar - filled, '.') + "] " + figures;
  };
  for (const std::string& figures : {count + rate + left, count + left, count}) {
    if (room >= figures.size() + 3 + kShortestBar) return with_bar(figures);
  }
  return count.substr(0, room);
}

void ProgressMeter::update(std::uint64_t done, std::uint64_t total) {
  done_ = done;
  total_ = total;
  // The first update skips the counting and draws at once; after that only every 16th call gets as
  // far as the clock.
  if (!shown_ || (drawn_ && ++calls_ % kUpdatesPerClockReading != 0)) return;
  const Clock::time_point now = Clock::now();
  if (drawn_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  draw();
}

void ProgressMeter::draw() {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const int columns = columns_ ? columns_() : 80;
  // Carriage return, the bar, and the rest of the line erased.
  out_ << '\r' << line(done_, total_, seconds, columns) << "\x1b[K" << std::flush;
  drawn_ = true;
  drawn_done_ = done_;
  drawn_total_ = total_;
}

void ProgressMeter::finish() {
  if (!drawn_) return;
  // Throttled updates may have left the bar behind the last figures.
  if (drawn_done_ != done_ || drawn_total_ != total_) draw();
  out_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

}  // namespace card_batch
