// Export of damaged databases: links past the end, to empty records and in loops are reported
// and cut, never followed for ever.

#include "paf_convert/gedcom_export.h"

#include <gtest/gtest.h>

#include <functional>

#include "paf/database_builder.h"
#include "paf_convert_test_support.h"

namespace {

using namespace paf_convert_test;

// The surname is the same for everyone, so the NAME line follows from the given name alone:
// named("Ann", 'F') must come out as "1 NAME Ann /Kell/".
paf::Person named(const std::string& given, char sex) {
  paf::Person p;
  p.surname = "Kell";
  p.given_names = {given};
  p.sex = sex;
  return p;
}

// Overwrites a 16-bit field inside a raw record, so p must point at the field's first byte.
// Nothing here checks that the value names an existing record, which is what lets the tests plant
// broken links.
void set(unsigned char* p, std::uint16_t value) { paf::write_u16(p, value); }

TEST(GedcomExport, WritesHeaderRecordsAndTrailer) {
  paf::DatabaseBuilder b;
  b.person(1, named("Ann", 'F'));
  const auto result = paf_convert::export_gedcom(b.database(), "2 FEB 2003");
  const std::string& g = result.gedcom;
  // rfind with start position 0 can match only at the very beginning, so this is a prefix test.
  EXPECT_EQ(g.rfind("0 HEAD\n", 0), 0u);
  EXPECT_NE(g.find("1 DATE 2 FEB 2003\n"), std::string::npos);
  EXPECT_NE(g.find("1 CHAR UTF-8\n"), std::string::npos);
  EXPECT_NE(g.find("0 @U1@ SUBM\n"), std::string::npos);
  // One search string holds all three lines, so their order and adjacency are checked too.
  EXPECT_NE(g.find("0 @I1@ INDI\n1 NAME Ann /Kell/\n1 SEX F\n"), std::string::npos);
  EXPECT_EQ(g.substr(g.size() - 7), "0 TRLR\n");
  EXPECT_EQ(result.individuals, 1);
  EXPECT_EQ(result.families, 0);
}

TEST(GedcomExport, AllZeroRecordsAreNotExported) {
  paf::DatabaseBuilder b;
  b.person(3, named("Cid", 'M'));  // RINs 1 and 2 stay all zero
  b.marriage_record(2);            // MRIN 1 and 2 all zero
  const auto result = paf_convert::export_gedcom(b.database(), "1 JAN 2000");
  EXPECT_EQ(result.individuals, 1);
  EXPECT_EQ(result.families, 0);
  EXPECT_EQ(result.gedcom.find("@I1@"), std::string::npos);
  // The identifier is the RIN itself: skipping the two empty records must not renumber Cid to
  // @I1@.
  EXPECT_NE(result.gedcom.find("0 @I3@ INDI"), std::string::npos);
}

TEST(GedcomExport, DamagedLinksAreReportedAndCut) {
  struct Case {
    std::string name;
    // Runs on the finished family, so it can overwrite links that the builder has already set.
    std::function<void(paf::DatabaseBuilder&)> damage;
    std::vector<std::string> present;
    std::vector<std::string> absent;
    int reports = 1;
  };
  using namespace paf::individual_offset;
  using namespace paf::marriage_offset;
  // The undamaged chains are 4 -> 3 for the children of marriage 1 and 1 -> 2 for Abel's
  // marriages. The export writes children in the reverse of chain order, hence @I3@ before @I4@,
  // but marriages in chain order. An `absent` text is what would appear if the broken link were
  // followed or the wrong order used.
  const std::vector<Case> cases = {
      {"child chain loop",
       [](auto& b) { set(&b.individual_record(3).bytes[kNextSibling], 4); },  // 4 -> 3 -> 4
       {"1 CHIL @I3@\n1 CHIL @I4@\n"},
       {"1 CHIL @I4@\n1 CHIL @I3@\n1 CHIL"}},
      {"child past the end",
       [](auto& b) { set(&b.individual_record(3).bytes[kNextSibling], 900); },
       {"1 CHIL @I3@\n1 CHIL @I4@\n"},
       {"@I900@"}},
      {"marriage chain loop",
       [](auto& b) { set(&b.marriage_record(2).bytes[kHusbandNext], 1); },
       {"1 FAMS @F1@\n1 FAMS @F2@\n"},
       {"1 FAMS @F2@\n1 FAMS @F1@"}},
      {"marriage chain past the end",
       [](auto& b) { set(&b.marriage_record(2).bytes[kHusbandNext], 77); },
       {"1 FAMS @F2@\n"},
       {"@F77@"}},
      {"parents past the end",
       [](auto& b) { set(&b.individual_record(3).bytes[kParentsMarriage], 500); },
       {"0 @I3@ INDI\n"},
       {"@F500@"}},
      {"husband past the end",
       [](auto& b) { set(&b.marriage_record(2).bytes[kHusband], 4000); },
       // Abel's marriage chain reaches a marriage that no longer names him: cut there too.
       {"0 @F2@ FAM\n1 WIFE @I5@\n", "1 FAMS @F1@\n0 @I2@"},
       {"@I4000@"},
       2},
  };
  // Each case gets a fresh builder, so one case's damage cannot reach the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paf::DatabaseBuilder b;
    b.person(1, named("Abel", 'M'));
    b.person(2, named("Bea", 'F'));
    b.person(3, named("Cal", 'M'));
    b.person(4, named("Dot", 'F'));
    b.person(5, named("Eve", 'F'));
    b.marriage(1, 1, 2, {}, {4, 3});
    b.marriage(2, 1, 5, {}, {});
    // Must come after both marriage calls, which set the links it overwrites, and before the
    // export.
    c.damage(b);
    const auto result = paf_convert::export_gedcom(b.database(), "1 JAN 2000");
    for (const auto& text : c.present)
      EXPECT_NE(result.gedcom.find(text), std::string::npos) << text;
    for (const auto& text : c.absent)
      EXPECT_EQ(result.gedcom.find(text), std::string::npos) << text;
    EXPECT_EQ(result.report.count_of("damaged links cut"), c.reports);
    // Together with the count above, this shows that the cut links are the only thing reported.
    EXPECT_EQ(result.report.messages.size(), static_cast<std::size_t>(c.reports));
  }
}

}  // namespace

namespace {

// The search resumes one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa".
std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Many marriages whose child links all name one long sibling chain (a damaged file): each
// child is written once, under the family its parents' MRIN names, and every other marriage
// that reaches the chain is reported once.
TEST(GedcomExport, AChildChainSharedByManyMarriagesWritesEachChildOnce) {
  paf::DatabaseBuilder b;
  constexpr int kMarriages = 20;
  constexpr int kChildren = 30;
  std::vector<std::uint16_t> children;
  for (int i = 0; i < kChildren; ++i) {
    // RINs 100 to 129, clear of the spouses, who take 1 to 40.
    const auto rin = static_cast<std::uint16_t>(100 + i);
    b.person(rin, named("Child" + std::to_string(i), 'F'));
    children.push_back(rin);
  }
  for (int m = 1; m <= kMarriages; ++m) {
    const auto husband = static_cast<std::uint16_t>(2 * m - 1);
    const auto wife = static_cast<std::uint16_t>(2 * m);
    b.person(husband, named("Husband", 'M'));
    b.person(wife, named("Wife", 'F'));
    // Only marriage 1 is given the children, so their parents' MRIN is 1.
    b.marriage(static_cast<std::uint16_t>(m), husband, wife, {},
               m == 1 ? children : std::vector<std::uint16_t>{});
  }
  // Taken once all twenty marriages exist, so the loop below asks only for records already made
  // while this pointer into record 1 is in use.
  const unsigned char* first = &b.marriage_record(1).bytes[paf::marriage_offset::kFirstChild];
  for (int m = 2; m <= kMarriages; ++m) {
    set(&b.marriage_record(static_cast<std::uint16_t>(m)).bytes[paf::marriage_offset::kFirstChild],
        paf::read_u16(first));
  }
  const auto result = paf_convert::export_gedcom(b.database(), "1 JAN 2000");
  // Following the chain from every marriage would give 20 * 30 = 600 lines instead of 30.
  EXPECT_EQ(count(result.gedcom, "1 CHIL "), static_cast<std::size_t>(kChildren));
  EXPECT_EQ(count(result.gedcom, "1 FAMC @F1@"), static_cast<std::size_t>(kChildren));
  // One report for each of marriages 2 to 20, 19 in all, and not one for each child.
  EXPECT_EQ(result.report.count_of("damaged links cut"), kMarriages - 1);
  // front() on an empty vector is undefined, so the test has to stop here if nothing was reported.
  ASSERT_FALSE(result.report.messages.empty());
  EXPECT_EQ(result.report.messages.front(),
            "marriage 2: child chain reaches RIN 100, whose parents' MRIN is 1; cut there");
}

// The text goes out in blocks as it is made, never as one string of the whole database.
TEST(GedcomExport, TheTextGoesOutInBlocks) {
  paf::DatabaseBuilder b;
  // From RIN 1000 on, a person takes at least 48 bytes of text, so those 2001 people alone pass
  // 96,000 bytes, more than the largest block allowed below.
  for (int rin = 1; rin <= 3000; ++rin) {
    b.person(static_cast<std::uint16_t>(rin), named("Person" + std::to_string(rin), 'M'));
  }
  std::string whole;
  std::size_t blocks = 0;
  std::size_t largest = 0;
  const auto streamed =
      paf_convert::export_gedcom(b.database(), "1 JAN 2000", [&](std::string_view block) {
        ++blocks;
        largest = std::max(largest, block.size());
        // The view is copied at once, so nothing depends on the block's memory after the callback
        // returns.
        whole.append(block);
      });
  EXPECT_GT(blocks, 1u);
  // The limit is 66,048 bytes, so a block may run slightly past 64 KiB.
  EXPECT_LE(largest, 64u * 1024 + 512);
  EXPECT_EQ(whole, paf_convert::export_gedcom(b.database(), "1 JAN 2000").gedcom);
  // With a callback the result carries no text, but its counts are still filled in.
  EXPECT_TRUE(streamed.gedcom.empty());
  EXPECT_EQ(streamed.individuals, 3000);
}

}  // namespace
