/*
 * Builds the invented family and, written out by hand, the lines its two cards should print. The
 * expected lines are not computed from the builder, so a changed name, date, place or RIN in
 * family() has to be repeated in both card functions wherever it appears. The other two builders
 * start from family() and add records, which leaves the base data the same for every test. Card
 * lines pass through padded() to gain their trailing blanks, and as_printer_bytes() then turns a
 * list of them into one byte string.
 */
#include "tests/support/worked_example_family.h"

#include <stdexcept>

namespace worked_example {
namespace {

using paf::Date;
using paf::EventEntry;
using paf::Person;
using paf::Place;

// The cards print the four parts joined by commas without blanks, as in "Salem,Marion,Oregon,USA".
const Place kSalem = {"Salem", "Marion", "Oregon", "USA"};
const Place kPortland = {"Portland", "Multnomah", "Oregon", "USA"};

// The line as printed: its visible text followed by blanks up to its printed width.
std::string padded(std::string text, std::size_t width) {
  // Without this check the resize below would cut a too long line silently, and the test would
  // compare against a wrong expectation.
  if (text.size() > width) throw std::logic_error("expected line wider than its width: " + text);
  text.resize(width, ' ');
  return text;
}

}  // namespace

paf::DatabaseBuilder family() {
  paf::DatabaseBuilder builder;

  // The four empty braces are the events, filled by name below; people who need just a birth pass
  // it in the first of them.
  Person jane{"Doe", {"Jane", "Mary"}, 'F', {}, {}, {}, {}};
  jane.birth = {Date{1901, 3, 5}, kSalem};
  jane.rel = {Date{1901, 3, 10}, kSalem};
  jane.death = {Date{1970, 6, 14}, kPortland};
  jane.burial = {Date{1970, 6, 17}, kPortland};
  builder.person(kJaneRin, jane);

  Person peter{"Brown", {"Peter"}, 'M', {}, {}, {}, {}};
  peter.birth = {Date{1899, 2, 12}, kSalem};
  peter.rel = {Date{1899, 2, 19}, kSalem};
  peter.death = {Date{1960, 1, 3}, kPortland};
  peter.burial = {Date{1960, 1, 6}, kPortland};
  builder.person(kPeterRin, peter);

  builder.person(kJohnRin, Person{"Doe", {"John"}, 'M', {Date{1870, 7, 1}, kSalem}, {}, {}, {}});
  builder.person(kAnnRin, Person{"Roe", {"Ann"}, 'F', {Date{1874, 8, 2}, kSalem}, {}, {}, {}});
  builder.person(kGeorgeRin,
                 Person{"Brown", {"George"}, 'M', {Date{1865, 5, 20}, kSalem}, {}, {}, {}});
  builder.person(kPaulRin, Person{"Brown", {"Paul"}, 'M', {Date{1926, 4, 2}, kSalem}, {}, {}, {}});
  builder.person(kRuthRin, Person{"Brown", {"Ruth"}, 'F', {Date{1928, 9, 9}, kSalem}, {}, {}, {}});

  builder.marriage(kJaneParentsMrin, kJohnRin, kAnnRin, EventEntry{Date{1898, 4, 4}, kSalem},
                   {kJaneRin});
  // RIN 0 stands for the unrecorded mother; on Peter's card her place is a bare '-- with no name,
  // sex or RIN.
  builder.marriage(kPeterParentsMrin, kGeorgeRin, 0, EventEntry{Date{1897, 10, 9}, kSalem},
                   {kPeterRin});
  // Both cards expect the children in the reverse of this order: Ruth (22) first, then Paul (21).
  builder.marriage(kMarriageMrin, kPeterRin, kJaneRin, EventEntry{Date{1925, 6, 1}, kSalem},
                   {kPaulRin, kRuthRin});
  return builder;
}

paf::DatabaseBuilder family_with_many_children() {
  paf::DatabaseBuilder builder = family();
  std::vector<std::uint16_t> children;
  // The upper bound is exclusive, so the RINs run from 40 to 51, clear of the family's own 10 to
  // 30.
  for (std::uint16_t rin = 40; rin < 52; ++rin) {
    builder.person(rin, Person{"Brown", {"Child"}, 'F', {}, {}, {}, {}});
    children.push_back(rin);
  }
  // Same couple as MRIN 7, but with an empty marriage event, so this marriage has neither date nor
  // place.
  builder.marriage(kManyChildrenMrin, kPeterRin, kJaneRin, {}, children);
  return builder;
}

// A place fills a 35-column field at the end of its line, which explains the widths: on the event
// lines it starts after 33 columns, giving 68, and on the spouse and child lines after 63, giving
// 98. "Salem,Marion,Oregon,USA" has 23 characters, so 12 blanks follow it. The empty strings are
// lines with no blanks at all.
std::vector<std::string> individual_card_lines() {
  return {
      padded("DOE, Jane Mary                        F   12  --,-- DOE, John                        "
             "     M   10",
             97),
      padded("                                                '-- ROE, Ann                       "
             "       F   11",
             97),
      padded("Born:     05MAR1901      Place:  Salem,Marion,Oregon,USA", 68),
      padded("Rel:      10MAR1901              Salem,Marion,Oregon,USA", 68),
      padded("Death:    14JUN1970              Portland,Multnomah,Oregon,USA", 68),
      padded("Burial:   17JUN1970              Portland,Multnomah,Oregon,USA", 68),
      "",
      padded("SPOUSE----------------------------------SEX--RIN--MARR DATE----MARR PLACE-----------"
             "-------------",
             97),
      padded(
          "(1) BROWN, Peter                          M   20  01JUN1925    Salem,Marion,Oregon,USA",
          98),
      "",
      padded("CHILDREN--------------------------------SEX--RIN--BIRTH DATE---BIRTH PLACE----------"
             "-------------",
             97),
      padded(
          "(1) BROWN, Ruth                           F   22  09SEP1928    Salem,Marion,Oregon,USA",
          98),
      padded(
          "(1) BROWN, Paul                           M   21  02APR1926    Salem,Marion,Oregon,USA",
          98),
  };
}

// Jane's and Peter's own lines follow the layout of the individual card. Child lines lack the "(1)
// " prefix used there, so they are 4 columns narrower: 94 instead of 98. The line for Peter's
// missing mother stops after '-- and one blank, at 52 columns instead of 97.
std::vector<std::string> marriage_card_lines() {
  return {
      padded("MARRIAGE CARD:  MRIN= 7", 24),
      padded("---------------------------------------------HUSBAND--------------------------------"
             "-------------",
             97),
      padded("BROWN, Peter                          M   20  --,-- BROWN, George                    "
             "     M   30",
             97),
      padded("                                                '--", 52),
      padded("Born:     12FEB1899      Place:  Salem,Marion,Oregon,USA", 68),
      padded("Rel:      19FEB1899              Salem,Marion,Oregon,USA", 68),
      padded("Marr:     01JUN1925              Salem,Marion,Oregon,USA", 68),
      padded("Death:    03JAN1960              Portland,Multnomah,Oregon,USA", 68),
      padded("Burial:   06JAN1960              Portland,Multnomah,Oregon,USA", 68),
      "",
      padded("----------------------------------------------WIFE----------------------------------"
             "-------------",
             97),
      padded("DOE, Jane Mary                        F   12  --,-- DOE, John                        "
             "     M   10",
             97),
      padded("                                                '-- ROE, Ann                       "
             "       F   11",
             97),
      padded("Born:     05MAR1901      Place:  Salem,Marion,Oregon,USA", 68),
      padded("Rel:      10MAR1901              Salem,Marion,Oregon,USA", 68),
      padded("Death:    14JUN1970              Portland,Multnomah,Oregon,USA", 68),
      padded("Burial:   17JUN1970              Portland,Multnomah,Oregon,USA", 68),
      "",
      padded("CHILDREN----------------------------SEX--RIN--BIRTH DATE---BIRTH PLACE--------------"
             "-------------",
             97),
      padded("BROWN, Ruth                           F   22  09SEP1928    Salem,Marion,Oregon,USA",
             94),
      padded("BROWN, Paul                           M   21  02APR1926    Salem,Marion,Oregon,USA",
             94),
  };
}

std::string as_printer_bytes(const std::vector<std::string>& lines) {
  std::string bytes;
  // An empty line still yields its CR LF, and the last line gets one too.
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

paf::DatabaseBuilder family_with_extra_people(std::uint16_t first, std::uint16_t last) {
  paf::DatabaseBuilder builder = family();
  paf::Person extra;
  extra.surname = "EXTRA";
  extra.given_names = {"Person"};
  // The counter is wider than the RINs because a 16-bit one would wrap from 65535 to 0 and never
  // end the loop when `last` is 65535. Both ends are included: 100 to 102 adds three people, while
  // `first` above `last` adds none.
  for (std::uint32_t rin = first; rin <= last; ++rin) {
    builder.person(static_cast<std::uint16_t>(rin), extra);
  }
  return builder;
}

}  // namespace worked_example
