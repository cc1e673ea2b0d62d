/*
 * Both functions are stateless: one turns a typed number into a record number, the other cuts a
 * typed line into its nonzero values.
 */
#include "card_printer/record_selection.h"

#include <cmath>
#include <string>

#include "basic/basic_number.h"

namespace card_printer {
namespace {

// Far beyond any record a file can hold, small enough that record_number * length stays
// inside 64 bits.
constexpr double kLargestRecordNumber = 9007199254740992.0;  // 2^53

}  // namespace

std::optional<std::uint64_t> selected_record_number(float value) {
  // Float addition can lose the 1: 16777216 + 1 stays 16777216.
  float number = value + 1.0f;
  if (!std::isfinite(number)) return std::nullopt;
  double rounded = basic::round_half_even(number);
  if (rounded < 1) return std::nullopt;
  // Clamped before the cast, which would be undefined for a double beyond 64 bits.
  if (rounded > kLargestRecordNumber) rounded = kLargestRecordNumber;
  return static_cast<std::uint64_t>(rounded);
}

std::vector<float> list_values(std::string_view line) {
  std::vector<float> values;
  std::string text(line);
  // The extra blank closes the last token.
  text += ' ';
  std::string token;
  for (char c : text) {
    if (c == ' ') {
      float value = basic::text_value(token);
      if (value != 0) values.push_back(value);
      token.clear();
    } else {
      token += c;
    }
  }
  return values;
}

}  // namespace card_printer
