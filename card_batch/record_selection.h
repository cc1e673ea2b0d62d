#pragma once
// Which records to print: "all", or numbers and ranges such as 1-200,305,410-412.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace card_batch {

struct NumberRange {
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

struct RecordSelection {
  bool all = false;
  std::vector<NumberRange> ranges;  // as given; the numbers are 1 or more, first <= last
};

// Parses the value of `option` ("--people"). Throws platform::UsageError naming the option and the
// part that does not parse.
RecordSelection parse_selection(std::string_view option, std::string_view text);

// The numbers selected, ascending and each once, for a file whose last number is `last`.
// "all" gives every number from 1 to `last` for which `in_use` is true. Throws platform::ErrorStop
// naming the first number past `last` (`word` is "RIN" or "MRIN").
template <typename InUse>
std::vector<std::uint32_t> selected_numbers(const RecordSelection& selection, std::uint32_t last,
                                            std::string_view word, InUse in_use);

// The check of selected_numbers, on its own: throws platform::ErrorStop for a number past `last`.
void check_within(const RecordSelection& selection, std::uint32_t last, std::string_view word);

template <typename InUse>
std::vector<std::uint32_t> selected_numbers(const RecordSelection& selection, std::uint32_t last,
                                            std::string_view word, InUse in_use) {
  std::vector<std::uint32_t> numbers;
  if (selection.all) {
    for (std::uint32_t n = 1; n <= last; ++n) {
      if (in_use(n)) numbers.push_back(n);
    }
    return numbers;
  }
  check_within(selection, last, word);
  std::vector<bool> chosen(static_cast<std::size_t>(last) + 1, false);
  for (const NumberRange& range : selection.ranges) {
    for (std::uint32_t n = range.first; n <= range.last; ++n) chosen[n] = true;
  }
  for (std::uint32_t n = 1; n <= last; ++n) {
    if (chosen[n]) numbers.push_back(n);
  }
  return numbers;
}

}  // namespace card_batch
