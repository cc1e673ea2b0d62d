/*
 * Checks the twelve-character date text against a table of packed dates and against generated
 * dates. The table serves two tests, the second of which repeats the comparison for every value of
 * the fourth byte. The generated dates are built as a 24-bit number and split into the first three
 * bytes, high byte first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_texts/date_text.h"

namespace {

struct DateCase {
  const char* what;
  // The first three bytes form a number n, high byte first: year in n >> 12, month in bits 7 to
  // 11, day in bits 2 to 6, and in the low two bits 0 for BEF, 1 for ABT, 2 for exact, 3 for AFT.
  // {115, 160, 150} gives year 115 * 16 + 10 = 1850, month 1, day 5, exact.
  paf::PackedDate bytes;
  // Day in columns 1-2, month in 3-5, year in 6-9, qualifier in 10-12. Without a day, a month from
  // 1 to 12 or a year, the qualifier stays blank too.
  std::string expected;  // all twelve characters
};

// Columns:                                  123456789012
const std::vector<DateCase> kDateCases = {
    {"day, month and year, exact", {115, 160, 150, 0}, "05JAN1850   "},
    {"year only", {115, 160, 2, 0}, "     1850   "},
    {"three-digit year", {62, 118, 62, 0}, "15DEC999    "},
    {"one-digit year", {0, 83, 38, 0}, "09JUN5      "},
    {"month 13 shows no month", {115, 166, 150, 0}, "05   1850   "},
    {"month alone, about", {0, 1, 129, 0}, "  MAR    ABT"},
    {"nothing present", {0, 0, 0, 0}, "            "},
    {"every bit set", {255, 255, 255, 255}, "31   4095AFT"},
    {"impossible date kept, about", {118, 209, 125, 0}, "31FEB1901ABT"},
    {"before", {115, 160, 148, 0}, "05JAN1850BEF"},
    {"about", {115, 160, 149, 0}, "05JAN1850ABT"},
    {"after", {115, 160, 151, 0}, "05JAN1850AFT"},
    {"day alone", {0, 0, 42, 0}, "10          "},
    {"day 0 with a month", {0, 1, 0, 0}, "  FEB    BEF"},
    {"two-digit year, after", {0, 160, 3, 0}, "     10  AFT"},
    {"month 31 alone counts as empty", {0, 15, 128, 0}, "            "},
    {"month 13 alone counts as empty", {0, 6, 131, 0}, "            "},
    {"empty date, before", {0, 0, 0, 7}, "            "},
    {"empty date, about", {0, 0, 1, 0}, "            "},
    {"empty date, after", {0, 0, 3, 0}, "            "},
};

TEST(DateText, GivesTheTwelveCharactersOfEachDate) {
  for (const DateCase& c : kDateCases) {
    ASSERT_EQ(c.expected.size(), 12u) << c.what;
    EXPECT_EQ(card_texts::date_text(c.bytes), c.expected) << c.what;
  }
}

TEST(DateText, FourthByteNeverChangesTheText) {
  for (const DateCase& c : kDateCases) {
    paf::PackedDate changed = c.bytes;
    // An int, because an unsigned char would wrap from 255 to 0 and never end the loop.
    for (int b4 = 0; b4 < 256; ++b4) {
      changed[3] = static_cast<unsigned char>(b4);
      ASSERT_EQ(card_texts::date_text(changed), c.expected) << c.what << ", fourth byte " << b4;
    }
  }
}

TEST(DateText, EveryYearIsWrittenLeftAlignedWithoutLeadingZeros) {
  for (int year = 1; year < 4096; ++year) {
    const unsigned n = static_cast<unsigned>(year) << 12 | 2u;  // exact, no day, no month
    const paf::PackedDate date = {static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 8 & 0xFF),
                                  static_cast<unsigned char>(n & 0xFF), 0};
    std::string expected = "     " + std::to_string(year);
    expected.resize(12, ' ');
    ASSERT_EQ(card_texts::date_text(date), expected) << year;
  }
}

TEST(DateText, EachMonthHasItsAbbreviation) {
  const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (unsigned month = 1; month <= 12; ++month) {
    // March gives 3 << 7 | 2 = 386, that is the bytes 0, 1 and 130.
    const unsigned n = month << 7 | 2u;
    const paf::PackedDate date = {static_cast<unsigned char>(n >> 16),
                                  static_cast<unsigned char>(n >> 8 & 0xFF),
                                  static_cast<unsigned char>(n & 0xFF), 0};
    EXPECT_EQ(card_texts::date_text(date), std::string("  ") + months[month - 1] + "       ")
        << month;
  }
}

}  // namespace
