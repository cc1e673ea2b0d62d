#pragma once
// The four-byte packed date of PAF event fields: packing, unpacking, the month abbreviations
// and the qualifier texts. The first three bytes hold, from the top bit down, a 12-bit year, a
// 5-bit month, a 5-bit day and a 2-bit qualifier; the fourth byte is not part of the date.

#include <array>
#include <string_view>

namespace paf {

using PackedDate = std::array<unsigned char, 4>;

// Qualifier values of a packed date.
enum class Qualifier : int { kBefore = 0, kAbout = 1, kExact = 2, kAfter = 3 };

struct Date {
  int year = 0;   // 0 = absent, up to 4095
  int month = 0;  // 0 = absent, 1..12 (up to 31 is storable)
  int day = 0;    // 0 = absent, up to 31
  Qualifier qualifier = Qualifier::kExact;
};

PackedDate pack_date(const Date& date);
// The fields as stored: a month may be past 12, a day past the month's length.
Date unpack_date(const PackedDate& packed);

// "JAN" ... "DEC" for months 1 to 12.
inline constexpr std::array<std::string_view, 12> kMonthAbbreviations = {
    "JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
inline bool is_calendar_month(int month) { return month >= 1 && month <= 12; }

// "BEF", "ABT" and "AFT"; empty for an exact date.
std::string_view qualifier_text(Qualifier qualifier);

}  // namespace paf
