// The invented family's lines on its GEDCOM form, imported as zeb-cards and paf-gedcom import
// it: the same people and marriages as the PAF form, but for the child in two chains, which
// GEDCOM cannot hold.

#include <gtest/gtest.h>

#include "paf/family_line.h"
#include "paf_convert/gedcom_import.h"
#include "paf_convert/gedcom_reader.h"
#include "tests/support/family_line_family.h"

namespace {

using namespace family_line_family;

TEST(FamilyLineOfGedcom, EachLineKeepsThePeopleAndMarriagesOfThePafForm) {
  const paf_convert::ImportResult imported =
      paf_convert::import_gedcom(paf_convert::GedcomFile(gedcom()));
  ASSERT_EQ(imported.individual_numbering, "numbers from the identifiers");
  ASSERT_EQ(imported.family_numbering, "numbers from the identifiers");
  const paf::Database db = imported.database.database();
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    const paf::FamilyLine line = family_line(db, c.request);
    std::vector<std::uint16_t> people, marriages;
    for (std::uint16_t rin = 1; rin <= kLastRin; ++rin) {
      if (line.keeps_person(rin)) people.push_back(rin);
    }
    for (std::uint16_t mrin = 1; mrin <= kLastMrin; ++mrin) {
      if (line.keeps_marriage(db.marriage(mrin))) marriages.push_back(mrin);
    }
    EXPECT_EQ(people, c.gedcom_people.value_or(c.people));
    EXPECT_EQ(marriages, c.marriages);
    EXPECT_EQ(line.damage, c.damage);
  }
}

}  // namespace
