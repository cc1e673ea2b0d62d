#include "card_batch/progress_meter.h"

#include <cmath>
#include <cstdio>

namespace card_batch {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string clock_text(double seconds) {
  const long total = std::lround(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

ProgressMeter::ProgressMeter(std::ostream& out, std::uint64_t total, bool shown)
    : out_(out), total_(total), shown_(shown && total > 0) {}

std::string ProgressMeter::line(std::uint64_t done, std::uint64_t total, double seconds) {
  const double part = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const int filled = static_cast<int>(part * kBarWidth);
  std::string text = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                     std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] " +
                     std::to_string(done) + "/" + std::to_string(total) + " cards";
  if (seconds > 0 && done > 0) {
    const double rate = static_cast<double>(done) / seconds;
    text += "  " + std::to_string(std::lround(rate)) + " cards/s  " +
            clock_text(static_cast<double>(total - done) / rate) + " left";
  }
  return text;
}

void ProgressMeter::advance() {
  ++done_;
  if (!shown_) return;
  const Clock::time_point now = Clock::now();
  if (done_ != total_ && now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // Carriage return, the bar, and the rest of the line erased.
  out_ << '\r' << line(done_, total_, seconds) << "\x1b[K" << std::flush;
  drawn_ = true;
}

void ProgressMeter::finish() {
  if (drawn_) out_ << "\r\x1b[K" << std::flush;
  drawn_ = false;
}

}  // namespace card_batch
