/*
 * Converts dates to and from a packed form of 24 bits and a zero fourth byte, and words their
 * qualifiers. Unpacking restores what was packed if each field fits its bits.
 */
#include "paf/packed_date.h"

#include <cstdint>

namespace paf {

PackedDate pack_date(const Date& date) {
  // From the top: 12 bits of year, 5 of month, 5 of day, 2 of qualifier. Year 1850, month 7, day 4
  // gives 0x73A390 plus the qualifier. Larger values lose their high bits: year 4096 becomes 0.
  std::uint32_t n = (static_cast<std::uint32_t>(date.year & 0xFFF) << 12) |
                    (static_cast<std::uint32_t>(date.month & 0x1F) << 7) |
                    (static_cast<std::uint32_t>(date.day & 0x1F) << 2) |
                    (static_cast<std::uint32_t>(date.qualifier) & 3);
  return {static_cast<unsigned char>(n >> 16), static_cast<unsigned char>((n >> 8) & 0xFF),
          static_cast<unsigned char>(n & 0xFF), 0};
}

Date unpack_date(const PackedDate& packed) {
  Date date;
  date.year = packed[0] * 16 + packed[1] / 16;
  // The month straddles two bytes: 0xA3 and 0x90 give 3 * 2 + 1 = 7.
  date.month = (packed[1] % 16) * 2 + packed[2] / 128;
  date.day = (packed[2] % 128) / 4;
  date.qualifier = static_cast<Qualifier>(packed[2] % 4);
  return date;
}

std::string_view qualifier_text(Qualifier qualifier) {
  switch (qualifier) {
    case Qualifier::kBefore:
      return "BEF";
    case Qualifier::kAbout:
      return "ABT";
    case Qualifier::kAfter:
      return "AFT";
    case Qualifier::kExact:
      break;
  }
  return {};
}

}  // namespace paf
