/*
 * Reads a typed selection into number ranges and checks them against the size of a database.
 * parse_selection cuts the text at commas, trims each item, and refuses it unless it is a number
 * or a rising range; the ranges stay in the order given, overlaps included. check_within is a
 * separate step because parsing knows nothing of the database.
 */
#include "card_batch/record_selection.h"

#include <string>

#include "platform/error_stop.h"
#include "platform/option_table.h"

namespace card_batch {
namespace {

// Numbers longer than this are refused before they could overflow.
constexpr std::size_t kMaxDigits = 9;

// Drops spaces only; a tab stays and makes the item fail the digit test.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Nine digits reach at most 999999999, which fits 32 bits. Empty text fails, which is what refuses
// "5-", "-5" and the gap in "1,,2".
bool all_digits(std::string_view text) {
  if (text.empty() || text.size() > kMaxDigits) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Needs text that all_digits has passed; it checks neither characters nor overflow.
std::uint32_t number_of(std::string_view digits) {
  std::uint32_t n = 0;
  for (char c : digits) n = n * 10 + static_cast<std::uint32_t>(c - '0');
  return n;
}

}  // namespace

RecordSelection parse_selection(std::string_view option, std::string_view text) {
  RecordSelection selection;
  // Always throws, so the code after a call to it can count on the condition having been met.
  const auto refuse = [&](std::string_view part, std::string_view why) {
    throw platform::UsageError(std::string(option) + ": cannot use \"" + std::string(part) +
                               "\" (" + std::string(why) + ")");
  };
  // Only the whole text may be "all"; in "all,5" it is an item like the others and is refused.
  if (trimmed(text) == "all") {
    selection.all = true;
    return selection;
  }
  if (trimmed(text).empty()) refuse(text, "give all, or numbers and ranges such as 1-200,305");
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view item =
        trimmed(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
    const std::size_t dash = item.find('-');
    // Without a dash this takes the whole item, and "7" becomes the range 7 to 7. In "1-2-3" the
    // second part is "2-3", which is refused for its dash.
    const std::string_view first = trimmed(item.substr(0, dash));
    const std::string_view last =
        dash == std::string_view::npos ? first : trimmed(item.substr(dash + 1));
    if (!all_digits(first) || !all_digits(last)) {
      refuse(item, "give all, or numbers and ranges such as 1-200,305");
    }
    NumberRange range{number_of(first), number_of(last)};
    // Testing the first number is enough: a last number of 0 fails the next check.
    if (range.first == 0) refuse(item, "numbers start at 1");
    if (range.last < range.first) refuse(item, "a range goes from the smaller number up");
    selection.ranges.push_back(range);
    // Tested after the item is stored, so a trailing comma leads to one more, empty item, which is
    // refused.
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return selection;
}

void check_within(const RecordSelection& selection, std::uint32_t last, std::string_view word) {
  for (const NumberRange& range : selection.ranges) {
    // As first <= last, the upper end alone decides. A selection of "all" has no ranges and
    // passes.
    if (range.last <= last) continue;
    // Names the first number that does not exist: with 300 records, 290-310 reports 301 and
    // 305-310 reports 305.
    const std::uint32_t beyond = range.first > last ? range.first : last + 1;
    const std::string w(word);
    throw platform::ErrorStop(w + " " + std::to_string(beyond) +
                              " is beyond the database (its last " + w + " is " +
                              std::to_string(last) + ")");
  }
}

}  // namespace card_batch
