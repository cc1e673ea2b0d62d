// The hand-written fixtures of an invented family convert to the records a user expects.

#include <gtest/gtest.h>

#include <set>

#include "paf/database_builder.h"
#include "paf_convert_test_support.h"

namespace {

using namespace paf_convert_test;
using paf::Event;
using paf::Qualifier;

// A month or day of 0 means that part is absent: date(1845, 0, 0, Qualifier::kAbout) is "about
// 1845".
paf::PackedDate date(int year, int month, int day, Qualifier q) {
  return paf::pack_date({year, month, day, q});
}

// SetUp runs before each test, so every test reads its own fresh import of the same file and
// cannot be affected by another.
class InventedFamily : public ::testing::Test {
 protected:
  void SetUp() override {
    // The import has to come first, because db_ is taken from its result. Both are kept: the tests
    // read the records through db_ and the counts and report through result_.
    result_ = import_text(read_file(fixture_path("invented_family.ged")));
    db_ = result_.database.database();
  }
  paf::IndividualRecord person(std::uint16_t rin) const { return db_.individual(rin); }
  paf::MarriageRecord marriage(std::uint16_t mrin) const { return db_.marriage(mrin); }
  std::string surname(std::uint16_t rin) const { return stored(db_, person(rin).surname()); }
  // i counts from 0. A given name the person does not have reads back as an empty string.
  std::string given(std::uint16_t rin, int i) const {
    return stored(db_, person(rin).given_name(i));
  }

  paf_convert::ImportResult result_;
  paf::Database db_;
};

TEST_F(InventedFamily, NumbersComeFromTheIdentifiersAndRecordOneStaysEmpty) {
  EXPECT_EQ(result_.individuals, 10);
  EXPECT_EQ(result_.families, 4);
  // One more than the ten individuals, because record 0 is present but unused; the marriage file
  // has 4 + 1 = 5 in the same way.
  EXPECT_EQ(db_.individual_file().record_count(), 11u);
  EXPECT_EQ(db_.marriage_file().record_count(), 5u);
  EXPECT_TRUE(paf_convert::is_all_zero(person(0).bytes.data(), paf::kIndividualRecordLength));
  EXPECT_TRUE(paf_convert::is_all_zero(marriage(0).bytes.data(), paf::kMarriageRecordLength));
  EXPECT_TRUE(paf_convert::is_all_zero(db_.name(0).bytes.data(), paf::kNameRecordLength));
}

TEST_F(InventedFamily, NamesAndSex) {
  struct Case {
    std::uint16_t rin;
    std::string surname, given1, given2;
    char sex;
  };
  const std::vector<Case> cases = {
      {1, "Thornbury", "Elias", "Josiah", 'M'},  {2, "Fenwick", "Mary", "Ann", 'F'},
      {3, "Dufresne", "H\x82l\x8Ane", "", 'F'},  // UTF-8 accents in code page 437
      {4, "Dvor\xA0k", "Zo\x89", "", 'F'},       // r with caron has no code page 437 form
      {7, "Thornbury", "William", "Henry", 'M'}, {10, "Moreau", "Pierre", "", 'M'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rin);
    EXPECT_EQ(surname(c.rin), c.surname);
    EXPECT_EQ(given(c.rin, 0), c.given1);
    EXPECT_EQ(given(c.rin, 1), c.given2);
    // Nobody in the table has a third given name, so this shows that nothing spills into the next
    // slot.
    EXPECT_EQ(given(c.rin, 2), "");
    EXPECT_EQ(person(c.rin).sex(), c.sex);
  }
}

TEST_F(InventedFamily, EventDatesWithTheirQualifiers) {
  struct Case {
    std::uint16_t rin;
    Event event;
    paf::PackedDate expected;
  };
  // A value-initialised date stands for "no date stored", both for an event without a usable date
  // and for one that has only a place.
  const paf::PackedDate none{};
  const std::vector<Case> cases = {
      {1, Event::kBirth, date(1820, 3, 12, Qualifier::kExact)},
      {1, Event::kRel, date(1820, 4, 2, Qualifier::kExact)},
      {1, Event::kDeath, date(1880, 0, 0, Qualifier::kAfter)},
      {1, Event::kBurial, date(1890, 0, 0, Qualifier::kBefore)},
      {2, Event::kBirth, date(1822, 0, 0, Qualifier::kAbout)},
      {4, Event::kBirth, date(1840, 0, 0, Qualifier::kAbout)},  // EST
      {6, Event::kBirth, date(1847, 0, 0, Qualifier::kAfter)},  // BET 1847 AND 1849
      {8, Event::kBirth, date(1861, 3, 0, Qualifier::kAbout)},
      {9, Event::kBirth, none},
      {7, Event::kBurial, none},  // a place and no date
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rin);
    EXPECT_EQ(person(c.rin).date(c.event), c.expected);
  }
  EXPECT_EQ(marriage(1).date(), date(1845, 0, 0, Qualifier::kAbout));
  EXPECT_EQ(marriage(2).date(), date(1860, 0, 0, Qualifier::kBefore));
  EXPECT_EQ(marriage(4).date(), date(1852, 0, 0, Qualifier::kAfter));
}

TEST_F(InventedFamily, PlacesOfOneToSixJurisdictions) {
  using Levels = std::array<std::string, 4>;  // level 1 first
  // Levels run from the widest jurisdiction to the narrowest, so a shorter place fills from level
  // 1 and leaves the later ones empty.
  EXPECT_EQ(levels(db_, person(1).place(Event::kRel)), (Levels{"Albion", "", "", ""}));
  EXPECT_EQ(levels(db_, person(5).place(Event::kBirth)), (Levels{"Wessex", "Ashcombe", "", ""}));
  EXPECT_EQ(levels(db_, person(2).place(Event::kBirth)),
            (Levels{"Wessex", "Ashcombe", "Hollowell", ""}));
  EXPECT_EQ(levels(db_, person(1).place(Event::kBirth)),
            (Levels{"Albion", "Wessex", "Ashcombe", "Millbrook"}));
  // A level holds at most 16 characters, and "Low Street, Mill" is exactly 16: the narrowest parts
  // of a longer place are joined into level 4 and cut there.
  EXPECT_EQ(levels(db_, person(7).place(Event::kBurial)),
            (Levels{"Albion", "Wessex", "Ashcombe", "Low Street, Mill"}));
  EXPECT_EQ(levels(db_, person(7).place(Event::kRel)),
            (Levels{"Albion", "Wessex", "Ashcombe", "St Anne's Chapel"}));
  // Empty jurisdictions stay absent levels.
  EXPECT_EQ(levels(db_, person(6).place(Event::kBirth)), (Levels{"Albion", "", "Ashcombe", ""}));
  EXPECT_EQ(levels(db_, person(3).place(Event::kBirth)),
            (Levels{"France", "Normandie", "Calvados", "Saint-Aubin-sur-"}));
  EXPECT_EQ(levels(db_, marriage(4).place()), (Levels{"France", "", "", ""}));
}

TEST_F(InventedFamily, EveryTextIsStoredOnceAndShared) {
  std::set<std::string> texts;
  const auto count = db_.name_file().record_count();
  // Starts at 1 because record 0 is the empty record and holds no text.
  for (std::uint32_t p = 1; p < count; ++p) {
    // insert reports false in `second` when the set already holds the text, which means two
    // records carry the same one.
    EXPECT_TRUE(texts.insert(stored(db_, static_cast<std::uint16_t>(p))).second)
        << "text stored twice: " << stored(db_, static_cast<std::uint16_t>(p));
  }
  // Record 0 is left out of the importer's count as well, so the two numbers must agree.
  EXPECT_EQ(static_cast<int>(texts.size()), result_.texts);
  // These are record numbers, not strings: equality means both people point at the same stored
  // text.
  EXPECT_EQ(person(1).surname(), person(5).surname());
  // A surname and a place level share nothing, but two places share their levels.
  EXPECT_EQ(person(1).place(Event::kBirth).levels[0], person(1).place(Event::kRel).levels[0]);
}

TEST_F(InventedFamily, MarriageChainsInFamsOrder) {
  // Elias: three marriages through the husband's next MRIN.
  EXPECT_EQ(person(1).first_marriage(), 1);
  EXPECT_EQ(marriage(1).husband_next(), 2);
  EXPECT_EQ(marriage(2).husband_next(), 3);
  // 0 ends a chain, so Elias's marriages read 1 -> 2 -> 3 -> 0.
  EXPECT_EQ(marriage(3).husband_next(), 0);
  // Helene: her first husband's family first, as her FAMS lines list them.
  EXPECT_EQ(person(3).first_marriage(), 4);
  // The link to follow depends on the person's role in each marriage. Helene, RIN 3, is the wife
  // in both of hers, so her chain runs through wife_next: 4 -> 2 -> 0.
  EXPECT_EQ(marriage(4).wife_next(), 2);
  EXPECT_EQ(marriage(2).wife_next(), 0);
  // Marriage 1 is the last for its wife, although the husband's chain goes on from the same record
  // to marriage 2.
  EXPECT_EQ(marriage(1).wife_next(), 0);
  EXPECT_EQ(marriage(4).husband(), 9);
  EXPECT_EQ(marriage(4).wife(), 3);
  EXPECT_EQ(person(5).first_marriage(), 0);
}

TEST_F(InventedFamily, ChildChainsRunYoungestFirst) {
  // The marriage names only its youngest child; the others are reached through next_sibling: 7 ->
  // 6 -> 5 -> 0.
  EXPECT_EQ(marriage(1).first_child(), 7);
  EXPECT_EQ(person(7).next_sibling(), 6);
  EXPECT_EQ(person(6).next_sibling(), 5);
  EXPECT_EQ(person(5).next_sibling(), 0);
  // Each child also points back to the marriage, so the links have to agree in both directions.
  for (std::uint16_t rin : {5, 6, 7}) EXPECT_EQ(person(rin).parents_marriage(), 1);
  // A marriage without children has 0 here.
  EXPECT_EQ(marriage(3).first_child(), 0);
}

TEST_F(InventedFamily, AChildOfTwoFamiliesIsLinkedToItsFirstFamcOnly) {
  EXPECT_EQ(person(10).parents_marriage(), 4);
  EXPECT_EQ(marriage(4).first_child(), 10);
  // A person has a single next_sibling field and so can sit in only one chain. Entering Pierre in
  // marriage 2's chain as well would run the two families' children together.
  EXPECT_EQ(person(10).next_sibling(), 0);
  // In the second family only Ruth is in the chain.
  EXPECT_EQ(marriage(2).first_child(), 8);
  EXPECT_EQ(person(8).next_sibling(), 0);
  // Pierre's second FAMC is reported once, as a further parents' family.
  EXPECT_EQ(result_.report.count_of(
                "further parents' families of a child (adopted, foster...; not linked)"),
            1);
  // The family's own child line for Pierre must not report the same dropped link a second time.
  EXPECT_EQ(result_.report.count_of("children listed in a further family (not linked there)"), 0);
}

TEST_F(InventedFamily, ReportCountsWhatWasNotCarried) {
  const auto& report = result_.report;
  EXPECT_EQ(report.count_of("notes"), 1);
  EXPECT_EQ(report.count_of("source citations"), 1);
  EXPECT_EQ(report.count_of("source records"), 1);
  EXPECT_EQ(report.count_of("other events and facts"), 2);  // OCCU, DIV
  EXPECT_EQ(report.count_of("texts cut to 16 characters"), 3);
  // This is the r with caron in the surname of RIN 4, stored as a plain r.
  EXPECT_EQ(report.count_of("characters without a code page 437 form replaced"), 1);
  // This is the birth of RIN 6, BET 1847 AND 1849, stored as after 1847.
  EXPECT_EQ(report.count_of("date ranges BET x AND y stored as after x"), 1);
  EXPECT_EQ(report.count_of("places of more than four jurisdictions (leading ones joined and cut)"),
            2);
}

TEST(AnselFixture, DiacriticsBeforeTheirLettersBecomeCodePage437Letters) {
  const auto result = import_text(read_file(fixture_path("ansel_names.ged")));
  const paf::Database db = result.database.database();
  struct Case {
    std::uint16_t rin;
    std::string surname, given;
  };
  // "Wr\xA2" and "bel" are separate literals because a hex escape takes every hex digit that
  // follows: written together, the b would be read as part of the escape.
  const std::vector<Case> cases = {
      {1, "Bjornstad", "\x8Fnund"},  // o with stroke has no code page 437 form
      {2, "Mu\xA4oz", "Jos\x82"},
      {3,
       "Wr\xA2"
       "bel",
       "Lucja"},  // L with stroke neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rin);
    EXPECT_EQ(stored(db, db.individual(c.rin).surname()), c.surname);
    EXPECT_EQ(stored(db, db.individual(c.rin).given_name(0)), c.given);
  }
  EXPECT_EQ(levels(db, db.individual(1).place(Event::kBirth)),
            (std::array<std::string, 4>{"Norge", "More", "\x8Flesund", ""}));
  EXPECT_EQ(result.report.count_of("characters without a code page 437 form replaced"), 3);
  // Checked from both ends: the marriage names RIN 3 as its first child, and RIN 3 names marriage
  // 1 as its parents'.
  EXPECT_EQ(db.marriage(1).first_child(), 3);
  EXPECT_EQ(db.individual(3).parents_marriage(), 1);
}

}  // namespace
