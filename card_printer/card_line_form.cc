#include "card_printer/card_line_form.h"

#include <algorithm>

#include "basic/basic_number.h"

namespace card_printer {
namespace {

// Keeps a rounded setting inside a range a long holds; the settings never come near it.
long whole(float value) {
  constexpr double kLimit = 1e9;
  return static_cast<long>(std::clamp(basic::round_half_even(value), -kLimit, kLimit));
}

constexpr std::string_view kBlanks =
    "                                                                ";
constexpr std::string_view kLineEnds =
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
static_assert(kBlanks.size() == kRunLength && kLineEnds.size() == 2 * kRunLength);

}  // namespace

long left_offset_columns(const CardSettings& settings) {
  return std::max(0L, whole(settings.left_offset));
}

long autofeed_lines(const CardSettings& settings) {
  return std::max(0L, whole(settings.autofeed_count));
}

long card_length_lines(const CardSettings& settings) { return whole(settings.card_length); }

std::string card_line_bytes(const CardSettings& settings, std::string_view text) {
  std::string bytes(static_cast<std::size_t>(left_offset_columns(settings)), ' ');
  bytes += text;
  bytes += kLineEnd;
  return bytes;
}

std::string_view blank_run(long count) {
  return kBlanks.substr(0, static_cast<std::size_t>(std::clamp(count, 0L, kRunLength)));
}

std::string_view line_end_run(long count) {
  return kLineEnds.substr(0, 2 * static_cast<std::size_t>(std::clamp(count, 0L, kRunLength)));
}

}  // namespace card_printer
