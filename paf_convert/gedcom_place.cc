/*
 * Splits a comma-separated place into four levels counted from its end, and joins levels back into
 * such a value. Commas inside a level blur that split, so level_parts counts the pieces of each
 * written level and levels_from_parts regroups by those counts. Value and counts must come from
 * the same levels, as both start at the smallest level present.
 */
#include "paf_convert/gedcom_place.h"

#include <algorithm>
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
    // A count of npos takes the rest of the value, so even an empty value gives one empty part.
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
    // Written as i + 3 < n because n is unsigned. With "A, B, C, D, E", i takes 0 and 1, and level
    // 4 becomes "A, B".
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

std::string level_parts(const std::array<std::string, 4>& levels) {
  int smallest = 3;
  while (smallest >= 0 && levels[smallest].empty()) --smallest;
  std::string parts;
  for (int level = smallest; level >= 0; --level) {
    if (!parts.empty()) parts += ' ';
    // An absent level between others counts as 1, matching the empty jurisdiction written for it:
    // "Salem, , , USA" gives "1 1 1 1".
    parts += std::to_string(1 + std::count(levels[level].begin(), levels[level].end(), ','));
  }
  return parts;
}

std::optional<std::array<std::string, 4>> levels_from_parts(std::string_view value,
                                                            std::string_view parts) {
  std::vector<std::size_t> counts;
  std::size_t total = 0;
  for (std::size_t at = 0; at < parts.size();) {
    if (parts[at] == ' ') {
      ++at;
      continue;
    }
    std::size_t n = 0, digits = 0;
    for (; at < parts.size() && parts[at] >= '0' && parts[at] <= '9' && digits < 3; ++at, ++digits)
      n = n * 10 + static_cast<std::size_t>(parts[at] - '0');
    // A count of zero, a fourth digit or any other character rejects the whole list.
    if (n == 0 || (at < parts.size() && parts[at] != ' ')) return std::nullopt;
    counts.push_back(n);
    total += n;
  }
  if (counts.empty() || counts.size() > 4) return std::nullopt;
  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t comma = value.find(',', start);
    pieces.push_back(value.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  // Equal totals keep `next` within `pieces` in the loops below.
  if (pieces.size() != total) return std::nullopt;
  std::array<std::string, 4> levels;
  std::size_t next = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    std::string level;
    for (std::size_t k = 0; k < counts[i]; ++k, ++next) {
      if (k > 0) level += ',';
      level += pieces[next];
    }
    // The first count is the smallest level: with "2 1 1", i = 0 fills levels[2], and levels[3]
    // stays empty.
    levels[counts.size() - 1 - i] = trimmed(level);
  }
  return levels;
}

}  // namespace paf_convert
