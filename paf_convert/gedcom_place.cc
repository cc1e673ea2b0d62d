#include "paf_convert/gedcom_place.h"

#include <vector>

namespace paf_convert {
namespace {

std::string trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = s.find_last_not_of(" \t\n");
  return std::string(s.substr(first, last - first + 1));
}

}  // namespace

ConvertedPlace convert_gedcom_place(std::string_view value) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    parts.push_back(
        trimmed(value.substr(start, comma == std::string_view::npos ? comma : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  ConvertedPlace place;
  const std::size_t n = parts.size();
  for (std::size_t level = 0; level < 3 && level < n; ++level) {
    place.levels[level] = parts[n - 1 - level];
  }
  if (n >= 4) {
    // Level 4 is the fourth jurisdiction from the end and every one before it.
    std::string joined;
    for (std::size_t i = 0; i + 3 < n; ++i) {
      if (parts[i].empty()) continue;
      if (!joined.empty()) joined += ", ";
      joined += parts[i];
    }
    place.levels[3] = joined;
    place.leading_joined = n > 4;
  }
  return place;
}

std::string gedcom_place_value(const std::array<std::string, 4>& levels) {
  int smallest = 3;
  while (smallest >= 0 && levels[smallest].empty()) --smallest;
  if (smallest < 0) return {};
  std::string value;
  for (int level = smallest; level >= 0; --level) {
    value += levels[level];
    if (level > 0) value += ", ";
  }
  // An absent level 1 leaves the comma that keeps the other levels in place, and no blank.
  value.erase(value.find_last_not_of(' ') + 1);
  return value;
}

}  // namespace paf_convert
