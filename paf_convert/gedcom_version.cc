#include "paf_convert/gedcom_version.h"

#include <algorithm>
#include <cctype>

namespace paf_convert {

GedcomVersion gedcom_version(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
  // Digits in groups split by single full stops, the first group at most three digits.
  bool digit_before = false;
  for (char c : value) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit_before = true;
    } else if (c == '.' && digit_before) {
      digit_before = false;
    } else {
      return {};
    }
  }
  const std::size_t end = value.find('.');
  if (!digit_before || std::min(end, value.size()) > 3) return {};
  GedcomVersion version;
  version.number = std::string(value);
  version.major = std::stoi(std::string(value.substr(0, end)));
  return version;
}

}  // namespace paf_convert
