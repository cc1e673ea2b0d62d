// The mapping of GEDCOM dates and places to packed dates and place levels, and back.

#include <gtest/gtest.h>

#include "paf_convert/gedcom_date.h"
#include "paf_convert/gedcom_place.h"

namespace {

using paf::Qualifier;
using paf_convert::convert_gedcom_date;
using paf_convert::ConvertedDate;
using paf_convert::DateLoss;

// One GEDCOM value and the date expected from it. Year, month, day and qualifier are compared only
// where stored is true; the losses are compared in either case.
struct DateCase {
  std::string value;
  bool stored;
  // 0 marks a part the date does not give: "JAN 1850" has day 0, and "MAR" has both year and day
  // 0.
  int year, month, day;
  Qualifier qualifier;
  // Compared as a whole, so number and order count as well as the kinds.
  std::vector<DateLoss> losses;
};

TEST(GedcomDate, ValuesMapToPackedDates) {
  const auto kExact = Qualifier::kExact;
  // A packed date holds one date and one qualifier, so a wider value is narrowed and the loss
  // noted. "BET 1750 AND 1760" becomes after 1750, "FROM 1750 TO 1760" becomes 1750 and "TO 1760"
  // becomes before 1760. A dual year takes its second year: "1799/00" gives 1800. Year 4095 is
  // stored, while 5000 is refused.
  const std::vector<DateCase> cases = {
      {"5 JAN 1850", true, 1850, 1, 5, kExact, {}},
      {"JAN 1850", true, 1850, 1, 0, kExact, {}},
      {"1850", true, 1850, 0, 0, kExact, {}},
      {"999", true, 999, 0, 0, kExact, {}},
      {"  5   jan   1850 ", true, 1850, 1, 5, kExact, {}},
      {"31 DEC 4095", true, 4095, 12, 31, kExact, {}},
      {"ABT 1850", true, 1850, 0, 0, Qualifier::kAbout, {}},
      {"abt. 3 MAR 1850", true, 1850, 3, 3, Qualifier::kAbout, {}},
      {"EST 1850", true, 1850, 0, 0, Qualifier::kAbout, {DateLoss::kEstimatedOrCalculated}},
      {"CAL 1850", true, 1850, 0, 0, Qualifier::kAbout, {DateLoss::kEstimatedOrCalculated}},
      {"BEF 1 FEB 1900", true, 1900, 2, 1, Qualifier::kBefore, {}},
      {"AFT 1900", true, 1900, 0, 0, Qualifier::kAfter, {}},
      {"BET 1750 AND 1760", true, 1750, 0, 0, Qualifier::kAfter, {DateLoss::kRange}},
      {"FROM 1750 TO 1760", true, 1750, 0, 0, kExact, {DateLoss::kPeriod}},
      {"FROM 1750", true, 1750, 0, 0, kExact, {DateLoss::kPeriod}},
      {"TO 1760", true, 1760, 0, 0, Qualifier::kBefore, {DateLoss::kPeriod}},
      {"10 FEB 1750/51", true, 1751, 2, 10, kExact, {DateLoss::kDualYear}},
      {"1799/00", true, 1800, 0, 0, kExact, {DateLoss::kDualYear}},
      {"INT 1850 (about the time of the flood)", true, 1850, 0, 0, kExact, {DateLoss::kPhrase}},
      {"(in the spring)", false, 0, 0, 0, kExact, {DateLoss::kPhrase}},
      {"@#DJULIAN@ 5 JAN 1700", true, 1700, 1, 5, kExact, {DateLoss::kJulian}},
      {"@#DGREGORIAN@ 5 JAN 1700", true, 1700, 1, 5, kExact, {}},
      {"@#DHEBREW@ 1 TSH 5600", false, 0, 0, 0, kExact, {DateLoss::kOtherCalendar}},
      {"44 B.C.", false, 0, 0, 0, kExact, {DateLoss::kBeforeChrist}},
      {"5000", false, 0, 0, 0, kExact, {DateLoss::kYearTooLarge}},
      {"1/5/1850", false, 0, 0, 0, kExact, {DateLoss::kUnreadable}},
      {"32 JAN 1850", false, 0, 0, 0, kExact, {DateLoss::kUnreadable}},
      {"yesterday", false, 0, 0, 0, kExact, {DateLoss::kUnreadable}},
      {"BET 1750", false, 0, 0, 0, kExact, {DateLoss::kUnreadable}},
      {"ABT", false, 0, 0, 0, kExact, {DateLoss::kUnreadable}},
      // Keywords with the full stop many programs write, and a range with a dash.
      {"BET. 1794 AND 1796", true, 1794, 0, 0, Qualifier::kAfter, {DateLoss::kRange}},
      {"BET. 1794 AND. 1796", true, 1794, 0, 0, Qualifier::kAfter, {DateLoss::kRange}},
      {"BET. 1794 - 1796", true, 1794, 0, 0, Qualifier::kAfter, {DateLoss::kRange}},
      {"FROM. 1750 TO. 1760", true, 1750, 0, 0, kExact, {DateLoss::kPeriod}},
      {"BEF. 1900", true, 1900, 0, 0, Qualifier::kBefore, {}},
      {"AFT. 1900", true, 1900, 0, 0, Qualifier::kAfter, {}},
      {"EST. 1850", true, 1850, 0, 0, Qualifier::kAbout, {DateLoss::kEstimatedOrCalculated}},
      {"INT. 1850 (by his age)", true, 1850, 0, 0, kExact, {DateLoss::kPhrase}},
      // A day its month never has is kept as written (and reported by the import).
      {"31 FEB 1852", true, 1852, 2, 31, kExact, {}},
      // Phrases that are dates, as the export writes dates GEDCOM has no form for.
      {"(12 DEC)", true, 0, 12, 12, kExact, {}},
      {"(ABT DEC)", true, 0, 12, 0, Qualifier::kAbout, {}},
      {"(31 FEB 1900)", true, 1900, 2, 31, kExact, {}},
      // Forms the export writes for dates PAF holds without a year or a month.
      {"MAR", true, 0, 3, 0, kExact, {}},
      {"ABT 5 MAR", true, 0, 3, 5, Qualifier::kAbout, {}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.value);
    const ConvertedDate d = convert_gedcom_date(c.value);
    EXPECT_EQ(d.stored, c.stored);
    EXPECT_EQ(d.losses, c.losses);
    if (!c.stored) {
      // A value that can't be stored must pack to the same as a default PackedDate, so that no
      // half-read day or month gets into a record. The unqualified call is found through the
      // namespace of its argument's type.
      EXPECT_EQ(pack_stored_date(d), paf::PackedDate{});
      continue;
    }
    EXPECT_EQ(d.date.year, c.year);
    EXPECT_EQ(d.date.month, c.month);
    EXPECT_EQ(d.date.day, c.day);
    EXPECT_EQ(d.date.qualifier, c.qualifier);
  }
}

// Dates as genealogy programs write them beside the forms, and GEDCOM 7's forms; with what
// the import says about each on its line.
TEST(GedcomDate, WhatProgramsWriteAndGedcom7FormsWithTheirMessages) {
  struct Case {
    std::string value;
    bool stored;
    int year, month, day;
    Qualifier qualifier;
    std::vector<DateLoss> losses;
    // The whole text date_line_message is to give for the value, compared exactly.
    std::string message;
  };
  const auto kExact = Qualifier::kExact;
  const auto kAbout = Qualifier::kAbout;
  // A year taken over from the second date must keep the range in order: "BET JUN AND DEC 1900"
  // starts in June 1900, but "BET NOV AND FEB 1901" in November 1900, because November 1901 would
  // come after its end. Likewise "1750/51" is a dual year, since 1751 follows 1750, whereas
  // "935/950" is not and becomes about 935. Doubt turns an exact date into an about date but
  // leaves a qualifier already there: "BEF 1900 (?)" stays before 1900.
  const std::vector<Case> cases = {
      // A range or period whose first date has no year takes the second's.
      {"BET JUN AND DEC 1900", true, 1900, 6, 0, Qualifier::kAfter, {DateLoss::kRange}, ""},
      {"BET NOV AND FEB 1901", true, 1900, 11, 0, Qualifier::kAfter, {DateLoss::kRange}, ""},
      {"FROM JUN TO 5 DEC 1900", true, 1900, 6, 0, kExact, {DateLoss::kPeriod}, ""},
      // A day with a year and no month keeps the year.
      {"31 484",
       true,
       484,
       0,
       0,
       kExact,
       {DateLoss::kDayWithoutMonth},
       "date \"31 484\" has a day but no month: stored as 484"},
      // A date followed by a phrase or a question mark is about that date.
      {"1089 (or 1112?)",
       true,
       1089,
       0,
       0,
       kAbout,
       {DateLoss::kUncertain},
       "date \"1089 (or 1112?)\" stored as ABT 1089, without \"(or 1112?)\""},
      {"941 (or 926)",
       true,
       941,
       0,
       0,
       kAbout,
       {DateLoss::kUncertain},
       "date \"941 (or 926)\" stored as ABT 941, without \"(or 926)\""},
      {"15 Nov 1037 (?)",
       true,
       1037,
       11,
       15,
       kAbout,
       {DateLoss::kUncertain},
       "date \"15 Nov 1037 (?)\" stored as ABT 15 NOV 1037, without \"(?)\""},
      {"1850?",
       true,
       1850,
       0,
       0,
       kAbout,
       {DateLoss::kUncertain},
       "date \"1850?\" stored as ABT 1850, without \"?\""},
      {"BEF 1900 (?)",
       true,
       1900,
       0,
       0,
       Qualifier::kBefore,
       {DateLoss::kUncertain},
       "date \"BEF 1900 (?)\" stored as BEF 1900, without \"(?)\""},
      // A dual year names the next year only; any other second year is no part of the date.
      {"1750/51", true, 1751, 0, 0, kExact, {DateLoss::kDualYear}, ""},
      {"1750/1751", true, 1751, 0, 0, kExact, {DateLoss::kDualYear}, ""},
      {"1799/1800", true, 1800, 0, 0, kExact, {DateLoss::kDualYear}, ""},
      {"935/950",
       true,
       935,
       0,
       0,
       kAbout,
       {DateLoss::kUncertain},
       "date \"935/950\" stored as ABT 935, without \"/950\" (a dual year names the next year "
       "only)"},
      {"1299/1314",
       true,
       1299,
       0,
       0,
       kAbout,
       {DateLoss::kUncertain},
       "date \"1299/1314\" stored as ABT 1299, without \"/1314\" (a dual year names the next "
       "year only)"},
      // A phrase alone, or the phrase of an interpreted date, is dropped as before.
      {"(?)", false, 0, 0, 0, kExact, {DateLoss::kPhrase}, "date \"(?)\" not stored"},
      {"INT 1850 (by his age)", true, 1850, 0, 0, kExact, {DateLoss::kPhrase}, ""},
      {"31 FEB 1852",
       true,
       1852,
       2,
       31,
       kExact,
       {},
       "date \"31 FEB 1852\" cannot be true; stored as written"},
      // GEDCOM 7: calendars as words, the epoch BCE.
      {"JULIAN 5 JAN 1700", true, 1700, 1, 5, kExact, {DateLoss::kJulian}, ""},
      {"GREGORIAN 1900", true, 1900, 0, 0, kExact, {}, ""},
      {"BET JULIAN 1700 AND GREGORIAN 1710",
       true,
       1700,
       0,
       0,
       Qualifier::kAfter,
       {DateLoss::kRange, DateLoss::kJulian},
       ""},
      {"ABT JULIAN 1700", true, 1700, 0, 0, kAbout, {DateLoss::kJulian}, ""},
      {"HEBREW 1 TSH 5600",
       false,
       0,
       0,
       0,
       kExact,
       {DateLoss::kOtherCalendar},
       "date \"HEBREW 1 TSH 5600\" not stored"},
      {"FRENCH_R 1 VEND 10",
       false,
       0,
       0,
       0,
       kExact,
       {DateLoss::kOtherCalendar},
       "date \"FRENCH_R 1 VEND 10\" not stored"},
      {"_MAYAN 9 BAKTUN",
       false,
       0,
       0,
       0,
       kExact,
       {DateLoss::kOtherCalendar},
       "date \"_MAYAN 9 BAKTUN\" not stored"},
      {"100 BCE", false, 0, 0, 0, kExact, {DateLoss::kBeforeChrist}, "date \"100 BCE\" not stored"},
      {"5 JAN 1850", true, 1850, 1, 5, kExact, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const ConvertedDate d = convert_gedcom_date(c.value);
    EXPECT_EQ(d.stored, c.stored);
    EXPECT_EQ(d.losses, c.losses);
    // Checked ahead of the continue below, so the message is also tested for dates that are not
    // stored.
    EXPECT_EQ(paf_convert::date_line_message(c.value, d), c.message);
    if (!c.stored) continue;
    EXPECT_EQ(d.date.year, c.year);
    EXPECT_EQ(d.date.month, c.month);
    EXPECT_EQ(d.date.day, c.day);
    EXPECT_EQ(d.date.qualifier, c.qualifier);
  }
}

// The impossible mark is separate from stored: "31 FEB 1852" carries it and is nevertheless stored
// as written.
TEST(GedcomDate, ImpossibleDaysAreTold) {
  EXPECT_TRUE(convert_gedcom_date("31 FEB 1852").impossible);
  EXPECT_TRUE(convert_gedcom_date("31 APR 1852").impossible);
  // 1851 is not divisible by four, so it is a leap year in neither calendar.
  EXPECT_TRUE(convert_gedcom_date("29 FEB 1851").impossible);
  EXPECT_FALSE(convert_gedcom_date("29 FEB 1852").impossible);
  // 1700 is divisible by 100 but not by 400, so the Gregorian calendar gives it no 29 February.
  // Dates from that time may follow the Julian one, which does.
  EXPECT_FALSE(convert_gedcom_date("29 FEB 1700").impossible);  // a leap year by Julian count
  // Without a year nothing rules the 29th out.
  EXPECT_FALSE(convert_gedcom_date("29 FEB").impossible);
  EXPECT_FALSE(convert_gedcom_date("31 DEC 1852").impossible);
}

// Goes from the packed date to the GEDCOM value and back again. The month 13 case at the end
// stands outside the loop because it can't come back: only its year is written.
TEST(GedcomDate, PackedDatesWriteAsGedcomValuesThatReadBackTheSame) {
  struct Case {
    paf::Date date;
    std::string value;
  };
  // A value in parentheses must still be readable by convert_gedcom_date. Month 3 with the about
  // qualifier and no year is written "(ABT MAR)", and reading that gives the same packed date. The
  // two February rows show the boundary: 1901 has no 29th and gets a phrase, 1904 has one and gets
  // a plain date.
  const std::vector<Case> cases = {
      {{1850, 1, 5, Qualifier::kExact}, "5 JAN 1850"},
      {{1850, 1, 5, Qualifier::kBefore}, "BEF 5 JAN 1850"},
      {{1850, 0, 0, Qualifier::kAbout}, "ABT 1850"},
      {{1850, 12, 0, Qualifier::kAfter}, "AFT DEC 1850"},
      {{5, 6, 9, Qualifier::kExact}, "9 JUN 5"},
      // GEDCOM has no date without a year and none that cannot be true: date phrases.
      {{0, 3, 0, Qualifier::kAbout}, "(ABT MAR)"},
      {{0, 12, 12, Qualifier::kExact}, "(12 DEC)"},
      {{1900, 2, 31, Qualifier::kExact}, "(31 FEB 1900)"},
      {{1901, 2, 29, Qualifier::kExact}, "(29 FEB 1901)"},
      {{1904, 2, 29, Qualifier::kExact}, "29 FEB 1904"},
      {{0, 0, 0, Qualifier::kAbout}, ""},
      {{0, 0, 0, Qualifier::kBefore}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const paf::PackedDate packed = paf::pack_date(c.date);
    EXPECT_EQ(paf_convert::gedcom_date_value(packed), c.value);
    // A date with a qualifier but no year, month or day has nothing to write, so its qualifier
    // can't be read back and the way back is not tried.
    if (!c.value.empty()) {
      EXPECT_EQ(pack_stored_date(convert_gedcom_date(c.value)), packed);
    }
  }
  // Month 13 shows like an absent month, and a day without its month is left out.
  EXPECT_EQ(paf_convert::gedcom_date_value(paf::pack_date({1850, 13, 5, Qualifier::kExact})),
            "1850");
}

TEST(GedcomPlace, JurisdictionsFillTheLevelsFromTheLargest) {
  struct Case {
    std::string value;
    // Runs opposite to the text: a GEDCOM place names the largest jurisdiction last, and that one
    // goes to index 0.
    std::array<std::string, 4> levels;  // level 1 first
    // True when more than four parts had to share the four levels.
    bool joined;
  };
  // Parts are counted from the right. In "Hospital, Salem, Marion, Oregon, USA" the last three
  // fill levels 1 to 3, and the two left over are joined as "Hospital, Salem" in level 4. An empty
  // part keeps its position, so "Salem,,, USA" puts Salem in level 4, and "Oregon," leaves level 1
  // empty and Oregon in level 2. Blanks around a part are dropped.
  const std::vector<Case> cases = {
      {"USA", {"USA", "", "", ""}, false},
      {"Oregon, USA", {"USA", "Oregon", "", ""}, false},
      {"Marion, Oregon, USA", {"USA", "Oregon", "Marion", ""}, false},
      {"Salem, Marion, Oregon, USA", {"USA", "Oregon", "Marion", "Salem"}, false},
      {"Hospital, Salem, Marion, Oregon, USA",
       {"USA", "Oregon", "Marion", "Hospital, Salem"},
       true},
      {"Ward 3, Hospital, Salem, Marion, Oregon, USA",
       {"USA", "Oregon", "Marion", "Ward 3, Hospital, Salem"},
       true},
      {"Salem,,, USA", {"USA", "", "", "Salem"}, false},
      {" Salem , Marion ,Oregon,USA ", {"USA", "Oregon", "Marion", "Salem"}, false},
      {"Oregon,", {"", "Oregon", "", ""}, false},
      {"", {"", "", "", ""}, false},
      {", , ,", {"", "", "", ""}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    const auto place = paf_convert::convert_gedcom_place(c.value);
    EXPECT_EQ(place.levels, c.levels);
    EXPECT_EQ(place.leading_joined, c.joined);
  }
}

TEST(GedcomPlace, LevelsWriteAsAValueThatReadsBackTheSame) {
  struct Case {
    std::array<std::string, 4> levels;
    std::string value;
  };
  // Empty levels below the smallest one in use are left out, but those between or above keep their
  // commas, because the reader finds a level only by its distance from the right end. Without the
  // comma after "Marion, Oregon," the two names would each slip up one level.
  const std::vector<Case> cases = {
      {{"USA", "Oregon", "Marion", "Salem"}, "Salem, Marion, Oregon, USA"},
      {{"USA", "Oregon", "", ""}, "Oregon, USA"},
      {{"USA", "", "", "Salem"}, "Salem, , , USA"},
      {{"", "Oregon", "Marion", ""}, "Marion, Oregon,"},
      {{"", "", "", ""}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(paf_convert::gedcom_place_value(c.levels), c.value);
    EXPECT_EQ(paf_convert::convert_gedcom_place(c.value).levels, c.levels);
  }
}

// Levels that hold commas of their own come back through the parts of each level.
TEST(GedcomPlace, LevelsHoldingCommasComeBackThroughTheirParts) {
  struct Case {
    std::array<std::string, 4> levels;
    // One count for each level written, in the order of the value and so from the smallest level:
    // how many comma-separated parts belong to it.
    std::string value, parts;
  };
  // In the first row "1 2 1 1" gives one part to St Anne's, two to "Low St, Millbrook", and one
  // each to Wessex and Albion, five in all. Empty parts count too: "a,,b" makes three, and an
  // empty level still counts as one.
  const std::vector<Case> cases = {
      {{"Albion", "Wessex", "Low St, Millbrook", "St Anne's"},
       "St Anne's, Low St, Millbrook, Wessex, Albion",
       "1 2 1 1"},
      {{"USA", "Or,egon", "", ""}, "Or,egon, USA", "2 1"},
      {{"", "a,,b", "", "c , d"}, "c , d, , a,,b,", "2 1 3 1"},
      {{"x,", "", "", ""}, "x,", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(paf_convert::gedcom_place_value(c.levels), c.value);
    // The plain reading has to fail here, or the row would not show why the counts are needed. The
    // first one would put Millbrook alone in level 3 and "St Anne's, Low St" in level 4.
    EXPECT_NE(paf_convert::convert_gedcom_place(c.value).levels, c.levels);
    EXPECT_EQ(paf_convert::level_parts(c.levels), c.parts);
    // The levels return character for character, with the blank before the comma in "c , d" kept,
    // where the plain reading would trim it.
    EXPECT_EQ(paf_convert::levels_from_parts(c.value, c.parts), c.levels);
  }
  // Parts that do not add up to the value's are not this place's.
  for (const char* parts : {"", "1 1", "2 1 1 1 1", "0 3", "1 x", "-1 4", "4,", "1000 1"}) {
    SCOPED_TRACE(parts);
    // "a, b, c" has three parts. "1 1" covers only two, and "2 1 1 1 1" names five levels where
    // there are four. "0 3" and "-1 4" add up to three, yet a level can't have fewer than one
    // part. The caller gets no levels at all instead of a partial division.
    EXPECT_EQ(paf_convert::levels_from_parts("a, b, c", parts), std::nullopt);
  }
}

}  // namespace
