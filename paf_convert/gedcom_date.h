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
  kPhrase,                 // (text), the phrase of INT x (text) or a PHRASE line dropped
  kUncertain,              // x (text), x (?), x? or 935/950: stored as about x
  kDayWithoutMonth,        // 31 484: the day left out, the year kept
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
  std::string left_out;  // kUncertain: what followed the date ("(or 1112?)", "?", "/950")
};

// Reads a GEDCOM date value ("5 JAN 1850", "ABT 1850", "BET 1750 AND 1760", "INT 1850 (text)"),
// letter case and surplus blanks ignored, in the forms of GEDCOM 5.5.1 and 7 (the calendar as
// "@#DJULIAN@" or "JULIAN"). Keywords may end in a full stop ("BET.", "ABT."), a range may read
// "BET 1794 - 1796", and a date phrase whose text is itself a date ("(12 DEC)", as the export
// writes dates GEDCOM has no form for) is read as that date.
//
// What programs write beside the forms: a range or period whose first date lacks the year
// takes it from the second ("BET JUN AND DEC 1900" is after June 1900); a date followed by a
// phrase or a question mark ("1089 (or 1112?)", "15 NOV 1037 (?)") is about that date, and so
// is a year with a second year that is not the next one ("935/950": a dual year such as
// 1750/51 or 1750/1751 names the next year only); a day with a year but no month ("31 484")
// keeps the year only.
ConvertedDate convert_gedcom_date(std::string_view value);

// What the import says about a date on the date's line, or "" when the date needs no word
// there (its losses are counted): a date not stored, one that cannot be true, one stored as
// about because a phrase or a question mark follows it, a day without its month.
std::string date_line_message(std::string_view value, const ConvertedDate& converted);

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
