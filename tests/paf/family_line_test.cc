// Family lines over the links of a database: the exact people and marriages of each line of
// the invented family, the generations, the spouses, and the damaged links that end a walk
// and are described, never followed for ever.

#include "paf/family_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/family_line_family.h"

namespace {

using namespace family_line_family;

// Asks about the RINs from 1 upward, so the result is ascending and can be compared directly with
// a sorted list. last_rin must stay below 65535: at that value the 16-bit counter would wrap to 0
// and the loop would not end.
std::vector<std::uint16_t> people_kept(const paf::FamilyLine& line, std::uint16_t last_rin) {
  std::vector<std::uint16_t> rins;
  for (std::uint16_t rin = 1; rin <= last_rin; ++rin) {
    if (line.keeps_person(rin)) rins.push_back(rin);
  }
  return rins;
}

// Puts the stored records of MRINs 1 to kLastMrin to the line, because keeps_marriage judges a
// marriage record and not a number. The result is ascending, as in people_kept.
std::vector<std::uint16_t> marriages_kept(const paf::Database& db, const paf::FamilyLine& line) {
  std::vector<std::uint16_t> mrins;
  for (std::uint16_t mrin = 1; mrin <= kLastMrin; ++mrin) {
    if (line.keeps_marriage(db.marriage(mrin))) mrins.push_back(mrin);
  }
  return mrins;
}

TEST(FamilyLine, EachLineOfTheFamilyKeepsExactlyItsPeopleAndMarriages) {
  const paf::Database db = family().database();
  for (const LineCase& c : line_cases()) {
    SCOPED_TRACE(c.name);
    const paf::FamilyLine line = family_line(db, c.request);
    // The scan goes five RINs past kLastRin, so a line that keeps numbers nobody holds fails here
    // too.
    EXPECT_EQ(people_kept(line, kLastRin + 5), c.people);
    EXPECT_EQ(marriages_kept(db, line), c.marriages);
    EXPECT_EQ(line.damage, c.damage);
  }
}

TEST(FamilyLine, SpousesAreKeptApartFromTheMembers) {
  const paf::Database db = family().database();
  // The request holds the root whose descendants are wanted, the root whose ancestors are wanted,
  // the limit of generations and whether spouses are kept. A limit of 1 stops at the children of
  // Anders, but the children's spouses still belong to the second list.
  const paf::FamilyLine line = family_line(db, {kAnders, std::nullopt, 1, true});
  EXPECT_EQ(line.members, (std::vector<std::uint16_t>{kAnders, kCarl, kDora, kFredrik}));
  EXPECT_EQ(line.spouses, (std::vector<std::uint16_t>{kBrita, kElsa, kGreta, kKarl}));
  // A marriage of a spouse to no member is no marriage of the line.
  EXPECT_FALSE(line.keeps_marriage(db.marriage(7)));
}

// Grandparents 1 and 2; their children 3 and 4 marry 5 and 6; the cousins 7 and 8 marry and
// have 9, who has the grandparents twice among their ancestors.
paf::DatabaseBuilder cousins_who_married() {
  paf::DatabaseBuilder b;
  for (std::uint16_t rin = 1; rin <= 9; ++rin) {
    b.person(rin,
             paf::Person{"Lund", {"P" + std::to_string(rin)}, rin % 2 ? 'M' : 'F', {}, {}, {}, {}});
  }
  // The husband comes before the wife. Odd RINs were made men and even ones women, so the pairs
  // are 1 with 2, 3 with 6, 5 with 4 and 7 with 8.
  b.marriage(1, 1, 2, {}, {3, 4});
  b.marriage(2, 3, 6, {}, {7});
  b.marriage(3, 5, 4, {}, {8});
  b.marriage(4, 7, 8, {}, {9});
  return b;
}

TEST(FamilyLine, APersonReachedByTwoWaysIsNoLoopAndCountsTheNearerGeneration) {
  const paf::Database db = cousins_who_married().database();
  const paf::FamilyLine ancestors = family_line(db, {std::nullopt, 9, std::nullopt, false});
  // The walk up from 9 meets 1 and 2 twice, through 3 and through 4, yet they stand once in the
  // list. Members come in RIN order, not in the order of the walk.
  EXPECT_EQ(ancestors.members, (std::vector<std::uint16_t>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
  // The message is evaluated only when the check fails, which means that damage has an entry, so
  // front() is not called on an empty vector.
  EXPECT_TRUE(ancestors.damage.empty()) << ancestors.damage.front();
  const paf::FamilyLine descendants = family_line(db, {1, std::nullopt, std::nullopt, false});
  EXPECT_EQ(descendants.members, (std::vector<std::uint16_t>{1, 3, 4, 7, 8, 9}));
  EXPECT_TRUE(descendants.damage.empty()) << descendants.damage.front();
  // Generations count from the root: 3 and 4 are the first, 7 and 8 the second. RIN 9 is the third
  // through either parent and drops out.
  EXPECT_EQ(family_line(db, {1, std::nullopt, 2, false}).members,
            (std::vector<std::uint16_t>{1, 3, 4, 7, 8}));
}

// Overwrites a link field in the raw bytes of a record, which lets a case point a link at a record
// that is missing, empty or unrelated.
void set_u16(unsigned char* p, std::uint16_t value) { paf::write_u16(p, value); }

TEST(FamilyLine, DamagedLinksEndTheWalkWhereTheyBreakAndAreDescribed) {
  namespace io = paf::individual_offset;
  namespace mo = paf::marriage_offset;
  // A case patches an intact family, walks it from one root and expects both the surviving members
  // and the full list of messages, so a break that is told twice fails as well.
  const struct {
    const char* name;
    std::function<void(paf::DatabaseBuilder&)> damage;
    paf::LineRequest request;
    std::vector<std::uint16_t> members;
    std::vector<std::string> told;
  } cases[] = {
      {"a child chain that comes back",
       [](paf::DatabaseBuilder& b) {
         // The children of MRIN 3 run from Hans to Ingrid. Linking Ingrid back to Hans closes the
         // chain, and both are still kept once.
         set_u16(&b.individual_record(kIngrid).bytes[io::kNextSibling], kHans);
       },
       {kCarl, std::nullopt, std::nullopt, false},
       {kCarl, kHans, kIngrid},
       {"MRIN 3: the child chain comes back to RIN 9; cut there"}},
      {"a child in their own child chain",
       [](paf::DatabaseBuilder& b) {
         // Anders takes the place of Fredrik as first child of his own second marriage. Fredrik is
         // no longer reached, while Carl and Dora still come from MRIN 1.
         set_u16(&b.marriage_record(2).bytes[mo::kFirstChild], kAnders);
       },
       {kAnders, std::nullopt, 1, false},
       {kAnders, kCarl, kDora},
       {"RIN 1 is their own descendant: the links run in a loop; followed once"}},
      {"a child past the end",
       [](paf::DatabaseBuilder& b) {
         set_u16(&b.individual_record(kHans).bytes[io::kNextSibling], 600);
       },
       {kCarl, std::nullopt, std::nullopt, false},
       {kCarl, kHans},
       {"MRIN 3: the child chain reaches RIN 600, past the end of INDIV2.DAT; cut there"}},
      {"a child that is an empty record",
       [](paf::DatabaseBuilder& b) {
         // Adding RIN 20 lengthens the file, so RIN 19 lies inside it as an empty record. Without
         // this the link would be reported as past the end instead.
         b.person(20, paf::Person{"Ek", {"Tor"}, 'M', {}, {}, {}, {}});
         set_u16(&b.individual_record(kHans).bytes[io::kNextSibling], 19);
       },
       {kCarl, std::nullopt, std::nullopt, false},
       {kCarl, kHans},
       {"MRIN 3: the child chain reaches RIN 19, which holds no individual; cut there"}},
      {"a marriage past the end",
       [](paf::DatabaseBuilder& b) {
         // Carl is at the limit of one generation, so his children are not wanted, but his
         // marriages are still read for spouses. That is how the broken link is met.
         set_u16(&b.individual_record(kCarl).bytes[io::kFirstMarriage], 900);
       },
       {kAnders, std::nullopt, 1, true},
       {kAnders, kCarl, kDora, kFredrik},
       {"RIN 4: the marriage chain reaches MRIN 900, past the end of MARR2.DAT; cut there"}},
      {"a marriage chain that comes back",
       [](paf::DatabaseBuilder& b) { set_u16(&b.marriage_record(2).bytes[mo::kHusbandNext], 1); },
       {kAnders, std::nullopt, 1, false},
       {kAnders, kCarl, kDora, kFredrik},
       {"RIN 1: the marriage chain comes back to MRIN 1; cut there"}},
      {"a marriage that does not name the person",
       [](paf::DatabaseBuilder& b) {
         // MRIN 5 exists but belongs to other people. Carl is left alone in the line, since its
         // children must not be taken for his.
         set_u16(&b.individual_record(kCarl).bytes[io::kFirstMarriage], 5);
       },
       {kCarl, std::nullopt, std::nullopt, false},
       {kCarl},
       {"RIN 4: the marriage chain reaches MRIN 5, which does not name them; cut there"}},
      {"parents past the end",
       [](paf::DatabaseBuilder& b) {
         set_u16(&b.individual_record(kHans).bytes[io::kParentsMarriage], 900);
       },
       {std::nullopt, kHans, std::nullopt, false},
       {kHans},
       {"RIN 9: the parents' MRIN 900 is past the end of MARR2.DAT; left out"}},
      {"parents that are an empty record",
       [](paf::DatabaseBuilder& b) {
         // Asking the builder for record 9 makes the marriage file reach past MRIN 8, which is
         // then an empty record and not one beyond the end.
         b.marriage_record(9);
         set_u16(&b.individual_record(kHans).bytes[io::kParentsMarriage], 8);
       },
       {std::nullopt, kHans, std::nullopt, false},
       {kHans},
       {"RIN 9: the parents' MRIN 8 holds no marriage; left out"}},
      {"a father past the end",
       [](paf::DatabaseBuilder& b) { set_u16(&b.marriage_record(3).bytes[mo::kHusband], 700); },
       {std::nullopt, kHans, std::nullopt, false},
       {kGreta, kHans, kOlof, kPetra},
       {"MRIN 3: the husband is RIN 700, past the end of INDIV2.DAT; left out"}},
      {"a loop of parents",
       [](paf::DatabaseBuilder& b) {
         // Anders becomes a child of Carl and Greta, so the way up from Hans runs Carl, Anders,
         // Carl. The repeat lies on the same path, which makes it a loop, unlike the cousins'
         // shared grandparents.
         set_u16(&b.individual_record(kAnders).bytes[io::kParentsMarriage], 3);
       },
       {std::nullopt, kHans, std::nullopt, false},
       {kAnders, kBrita, kCarl, kGreta, kHans, kOlof, kPetra},
       {"RIN 4 is their own ancestor: the links run in a loop; followed once"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new builder for each case keeps the damage of one from reaching the next.
    paf::DatabaseBuilder b = family();
    c.damage(b);
    const paf::FamilyLine line = family_line(b.database(), c.request);
    EXPECT_EQ(line.members, c.members);
    EXPECT_EQ(line.damage, c.told);
  }
}

TEST(FamilyLine, TheDamageReportShowsTheFirstBreaksAndCountsTheRest) {
  // Numbered messages show that the report keeps the first ones in their order.
  const auto breaks = [](int n) {
    std::vector<std::string> damage;
    for (int i = 1; i <= n; ++i) damage.push_back("break " + std::to_string(i));
    return damage;
  };
  const struct {
    int breaks;
    std::size_t limit;
    std::vector<std::string> report;
  } cases[] = {
      {0, 2, {}},
      {2, 2, {"break 1", "break 2"}},
      {3, 2, {"break 1", "break 2", "... and 1 more broken link"}},
      {5, 0, {"... and 5 more broken links"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paf::damage_report(breaks(c.breaks), c.limit), c.report) << c.breaks;
  }
  // Without a limit argument 20 breaks are shown: 25 breaks give 20 lines and one line that counts
  // the other 5, hence the size of 21.
  EXPECT_EQ(paf::damage_report(breaks(25)).back(), "... and 5 more broken links");
  EXPECT_EQ(paf::damage_report(breaks(25)).size(), 21u);
}

TEST(FamilyLine, ARootThatIsNoPersonIsNamed) {
  paf::DatabaseBuilder b = family();
  b.person(20, paf::Person{"Ek", {"Tor"}, 'M', {}, {}, {}, {}});
  const paf::Database db = b.database();
  EXPECT_EQ(paf::line_root_fault(db, 21), "RIN 21 is beyond the database (its last RIN is 20)");
  // The number is wider than a 16-bit RIN and must be judged before it is narrowed: cut to 16 bits
  // it would read as 4464.
  EXPECT_EQ(paf::line_root_fault(db, 70000),
            "RIN 70000 is beyond the database (its last RIN is 20)");
  EXPECT_EQ(paf::line_root_fault(db, 19), "RIN 19 holds no individual (an empty record)");
  EXPECT_EQ(paf::line_root_fault(db, kAnders), std::nullopt);
  // Roots that line_root_fault refuses, one empty and one past the end, give an empty line when
  // they are walked all the same.
  EXPECT_TRUE(family_line(db, {19, 21, std::nullopt, true}).members.empty());
}

}  // namespace
