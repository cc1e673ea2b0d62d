/*
 * Turns a ConversionReport into text, with the warnings in one call and the messages and loss
 * counts in another. Values quoted in messages are shortened by shown_value, which cuts between
 * UTF-8 characters.
 */
#include "paf_convert/conversion_report.h"

#include <algorithm>
#include <iomanip>

namespace paf_convert {

std::string shown_value(std::string_view value) {
  constexpr std::size_t kShown = 80;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < value.size(); ++i) {
    // A UTF-8 character begins with any byte but a continuation byte.
    if ((static_cast<unsigned char>(value[i]) & 0xC0) == 0x80) continue;
    // The count is compared before it is raised, so the 81st character triggers the cut at its own
    // first byte: after 80 two-byte characters, i is 160 and those 160 bytes are kept.
    if (characters++ == kShown) return std::string(value.substr(0, i)) + "...";
  }
  return std::string(value);
}

void print_warnings(std::ostream& out, const ConversionReport& report) {
  for (const std::string& w : report.warnings) out << "WARNING: " << w << '\n';
}

void print_report(std::ostream& out, const ConversionReport& report, std::size_t message_limit,
                  std::string_view full_report) {
  const std::size_t shown = std::min(report.messages.size(), message_limit);
  for (std::size_t i = 0; i < shown; ++i) out << "  " << report.messages[i] << '\n';
  if (report.messages.size() > shown) {
    out << "  ... and " << report.messages.size() - shown << " more messages";
    if (full_report.empty()) {
      out << " (--report FILE writes them all)\n";
    } else {
      out << ", all of them in " << full_report << '\n';
    }
  }
  // These messages were counted but not stored, so no message limit can bring them back; they are
  // reported apart from the ones merely not shown.
  if (report.messages_not_kept > 0) {
    out << "  ... and " << report.messages_not_kept << " more messages, too many to keep\n";
  }
  if (report.not_carried.empty()) {
    out << "Everything was carried.\n";
    return;
  }
  out << "Not carried:\n";
  std::size_t width = 0;
  // Names are measured in bytes, and the column gets one more for the colon: a longest name of 10
  // gives a column of 11.
  for (const auto& [what, n] : report.not_carried) width = std::max(width, what.size());
  for (const auto& [what, n] : report.not_carried) {
    out << "  " << std::left << std::setw(static_cast<int>(width) + 1) << (what + ":") << std::right
        << std::setw(7) << n << '\n';
  }
}

}  // namespace paf_convert
