/*
 * Builds card lines and serves runs of blanks or line ends as views into constant text, so a run
 * costs no allocation.
 */
#include "card_printer/card_line_form.h"

#include <algorithm>

namespace card_printer {
namespace {

constexpr std::string_view kBlanks =
    "                                                                ";
constexpr std::string_view kLineEnds =
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
static_assert(kBlanks.size() == kRunLength && kLineEnds.size() == 2 * kRunLength);

}  // namespace

std::string card_line_bytes(const CardForm& form, std::string_view text) {
  std::string bytes(static_cast<std::size_t>(form.left_offset), ' ');
  bytes += text;
  bytes += kLineEnd;
  return bytes;
}

std::string_view blank_run(long count) {
  // The clamp gives an empty view for zero or negative counts and at most 64 blanks, so longer
  // runs take repeated calls.
  return kBlanks.substr(0, static_cast<std::size_t>(std::clamp(count, 0L, kRunLength)));
}

std::string_view line_end_run(long count) {
  // The length is in pairs, so 3 gives six bytes and no CR LF is split.
  return kLineEnds.substr(0, 2 * static_cast<std::size_t>(std::clamp(count, 0L, kRunLength)));
}

}  // namespace card_printer
