#pragma once
// How a typed number selects a record, and the values of a typed list.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace card_printer {

// The record number a typed RIN or MRIN selects: v + 1 in 32-bit float arithmetic, rounded
// halves to even. Nothing when it comes out below 1 (or is no finite number).
std::optional<std::uint64_t> selected_record_number(float value);

// The token values of a typed list, in order, as the menu prints them: the line with one
// blank appended is cut at every blank; a token whose text value is 0 (empty, 0, a word) is
// left out.
std::vector<float> list_values(std::string_view line);

}  // namespace card_printer
