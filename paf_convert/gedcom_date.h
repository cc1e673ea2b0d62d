#pragma once
// GEDCOM date values and the packed dates of PAF 2. A packed date holds a day, a month, a year
// from 1 to 4095 and one qualifier (before, about, exact, after); everything else a GEDCOM
// date can say is reduced to that, and each reduction is named so that it can be reported.

#include <string>
#include <string_view>
#include <vector>

#include "paf/database_builder.h"
#include "paf/records.h"

namespace paf_convert {

// What a date lost on its way into a packed date.
enum class DateLoss {
  kEstimatedOrCalculated,  // EST/CAL stored as about
  kRange,                  // BET x AND y stored as after x
  kPeriod,                 // FROM x TO y stored as x; TO y stored as before y
  kDualYear,               // 1750/51 stored as 1751
  kPhrase,                 // (text) or the phrase of INT x (text) dropped
  kJulian,                 // a Julian date kept as written
  kOtherCalendar,          // Hebrew, French Republican or unknown calendar: not stored
  kBeforeChrist,           // B.C.: not stored
  kYearTooLarge,           // year past 4095: not stored
  kUnreadable,             // not a date: not stored
};

struct ConvertedDate {
  paf::Date date;           // absent parts 0
  bool stored = false;      // false: nothing of the value could be kept
  bool impossible = false;  // a day its month never has (31 FEB), kept as written
  std::vector<DateLoss> losses;
};

// Reads a GEDCOM date value ("5 JAN 1850", "ABT 1850", "BET 1750 AND 1760", "INT 1850 (text)"),
// letter case and surplus blanks ignored. Keywords may end in a full stop ("BET.", "ABT."), a
// range may read "BET 1794 - 1796", and a date phrase whose text is itself a date ("(12 DEC)",
// as the export writes dates GEDCOM has no form for) is read as that date.
ConvertedDate convert_gedcom_date(std::string_view value);

// The GEDCOM date value of a packed date ("BEF 5 JAN 1850"); empty when the date holds no day,
// month (1-12) or year. A day is written only with its month. A date GEDCOM 5.5.1 cannot
// write (a month without a year, 31 FEB 1900) becomes a date phrase: "(BEF 12 DEC)"; `phrase`
// is set then.
std::string gedcom_date_value(const paf::PackedDate& packed, bool* phrase = nullptr);

// Whether a day can fall in a month: 31 FEB cannot, 29 FEB only in a leap year (any year
// divisible by 4, as the Julian calendar has it, since old dates are often Julian).
bool day_can_be(int day, int month, int year);

// The packed date of a stored date, and all four bytes zero for an absent one.
paf::PackedDate pack_stored_date(const ConvertedDate& converted);

// A short description of a loss, for the conversion report.
const char* date_loss_description(DateLoss loss);

}  // namespace paf_convert
