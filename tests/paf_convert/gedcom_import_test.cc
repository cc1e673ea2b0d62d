// Import rules on small GEDCOM texts: numbering, names, events, sex and the chains.

#include <gtest/gtest.h>

#include "paf_convert_test_support.h"

namespace {

using namespace paf_convert_test;

std::string gedcom(const std::string& records) { return "0 HEAD\n" + records + "0 TRLR\n"; }

TEST(GedcomImport, NumbersKeepTheNumbersAUserKnows) {
  struct Case {
    std::string name;
    std::string records;
    std::vector<std::uint16_t> rins;  // in file order
    std::string how;
  };
  const std::vector<Case> cases = {
      {"RIN tags", "0 @I1@ INDI\n1 RIN 40\n0 @I2@ INDI\n1 RIN 7\n", {40, 7}, "RIN tags"},
      {"identifiers when a RIN is missing",
       "0 @I12@ INDI\n1 RIN 40\n0 @I3@ INDI\n",
       {12, 3},
       "identifiers"},
      {"identifiers when RINs repeat",
       "0 @I5@ INDI\n1 RIN 4\n0 @I6@ INDI\n1 RIN 4\n",
       {5, 6},
       "identifiers"},
      {"file order for other identifiers", "0 @P9@ INDI\n0 @I2@ INDI\n", {1, 2}, "file order"},
      {"file order for a number out of range",
       "0 @I70000@ INDI\n0 @I2@ INDI\n",
       {1, 2},
       "file order"},
      {"file order for a repeated number", "0 @I2@ INDI\n0 @I02@ INDI\n", {1, 2}, "file order"},
      {"file order for number 0", "0 @I0@ INDI\n0 @I1@ INDI\n", {1, 2}, "file order"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string records;
    // Each person gets a surname naming its place in the file, to find it again.
    std::size_t n = 0;
    std::istringstream in(c.records);
    for (std::string line; std::getline(in, line);) {
      records += line + "\n";
      if (line.find(" INDI") != std::string::npos) {
        records += "1 NAME /P" + std::to_string(n++) + "/\n";
      }
    }
    const auto result = import_text(gedcom(records));
    const paf::Database db = result.database.database();
    for (std::size_t i = 0; i < c.rins.size(); ++i) {
      EXPECT_EQ(stored(db, db.individual(c.rins[i]).surname()), "P" + std::to_string(i));
    }
    EXPECT_NE(result.individual_numbering.find(c.how), std::string::npos)
        << result.individual_numbering;
  }
}

TEST(GedcomImport, NamesIntoSurnameAndFourGivenPieces) {
  struct Case {
    std::string lines;
    std::string surname;
    std::vector<std::string> given;
    std::string reported;
  };
  const std::vector<Case> cases = {
      {"1 NAME John Henry /Smith/\n", "Smith", {"John", "Henry"}, ""},
      {"1 NAME John /Smith\n", "Smith", {"John"}, ""},
      {"1 NAME /van Dyke/\n", "van Dyke", {}, ""},
      {"1 NAME John\n", "", {"John"}, ""},
      // A suffix follows the given names where a piece is free and the card shows it.
      {"1 NAME John /Smith/ Jr.\n", "Smith", {"John", "Jr."}, ""},
      {"1 NAME John /Smith/\n2 NSFX III\n", "Smith", {"John", "III"}, ""},
      {"1 NAME A B C D /Smith/ Jr.\n",
       "Smith",
       {"A", "B", "C", "D"},
       "name suffixes that do not fit the name (left out)"},
      {"1 NAME Maximilian Augustus /Wolfeschlegelstein/ Jr.\n",
       "Wolfeschlegelste",
       {"Maximilian", "Augustus"},
       "name suffixes that do not fit the name (left out)"},
      {"1 NAME A B C D E F /X/\n", "X", {"A", "B", "C", "D"}, "given names beyond the fourth"},
      // The NAME value is the name; GIVN, SURN and SPFX stand in only where it has no slashes.
      {"1 NAME Bob /Smith/\n2 GIVN Robert, James\n2 SURN Smyth\n",
       "Smith",
       {"Bob"},
       "other details of names"},
      {"1 NAME Joseph Tag /Torture/\n2 GIVN Joseph\n2 SURN Torture\n",
       "Torture",
       {"Joseph", "Tag"},
       ""},
      {"1 NAME Joseph /Torture/\n2 SPFX Le\n2 SURN Torture\n",
       "Torture",
       {"Joseph"},
       "name prefixes and suffixes"},
      {"1 NAME Jan /van Dyke/\n2 SPFX van\n2 SURN Dyke\n", "van Dyke", {"Jan"}, ""},
      {"1 NAME Robert James\n2 GIVN Robert, James\n2 SURN Smyth\n",
       "Smyth",
       {"Robert", "James"},
       ""},
      {"1 NAME Jan\n2 GIVN Jan\n2 SPFX van\n2 SURN Dyke\n", "van Dyke", {"Jan"}, ""},
      {"1 NAME Maximilianus-Augustus /Wolfeschlegelsteinhausen/\n",
       "Wolfeschlegelste",
       {"Maximilianus-Aug"},
       "texts cut to 16 characters"},
      {"1 NAME A /B/\n1 NAME C /D/\n", "B", {"A"}, "further names (only the first is stored)"},
      {"1 NAME A /B/\n2 NICK Al\n", "B", {"A"}, "other details of names"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const auto result = import_text(gedcom("0 @I1@ INDI\n" + c.lines));
    const paf::Database db = result.database.database();
    const paf::IndividualRecord p = db.individual(1);
    EXPECT_EQ(stored(db, p.surname()), c.surname);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(stored(db, p.given_name(i)),
                i < static_cast<int>(c.given.size()) ? c.given[i] : "");
    }
    if (!c.reported.empty()) {
      EXPECT_GT(result.report.count_of(c.reported), 0);
    } else {
      EXPECT_TRUE(result.report.not_carried.empty());
    }
  }
}

TEST(GedcomImport, ChristeningElseBaptismIsTheRelEvent) {
  const auto only_baptism = import_text(gedcom("0 @I1@ INDI\n1 BAPM\n2 DATE 1850\n"));
  EXPECT_EQ(only_baptism.database.database().individual(1).date(paf::Event::kRel),
            paf::pack_date({1850, 0, 0, paf::Qualifier::kExact}));
  const auto both = import_text(gedcom("0 @I1@ INDI\n1 BAPM\n2 DATE 1850\n1 CHR\n2 DATE 1851\n"));
  EXPECT_EQ(both.database.database().individual(1).date(paf::Event::kRel),
            paf::pack_date({1851, 0, 0, paf::Qualifier::kExact}));
  EXPECT_EQ(both.report.count_of("other events and facts"), 1);
}

TEST(GedcomImport, SexComesFromSexElseFromTheSpouseRole) {
  const auto result =
      import_text(gedcom("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n0 @I3@ INDI\n0 @I4@ INDI\n1 SEX F\n"
                         "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n"));
  const paf::Database db = result.database.database();
  EXPECT_EQ(db.individual(1).sex(), 'M');
  EXPECT_EQ(db.individual(2).sex(), 'F');
  EXPECT_EQ(db.individual(3).sex(), 'M');
  EXPECT_EQ(db.individual(4).sex(), 'F');
  EXPECT_EQ(result.report.count_of("sexes taken from the spouse role"), 2);
}

TEST(GedcomImport, SpousesOfOneSexKeepTheOtherChainsWalkable) {
  // Two women married to each other: only the wife can chain through the wife's next MRIN,
  // which the card follows for every woman.
  const auto result = import_text(
      gedcom("0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMS @F2@\n0 @I2@ INDI\n1 SEX F\n1 FAMS @F1@\n"
             "0 @I3@ INDI\n1 SEX M\n1 FAMS @F2@\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n"));
  const paf::Database db = result.database.database();
  EXPECT_EQ(db.individual(1).first_marriage(), 2);  // F1 left out of her chain
  EXPECT_EQ(db.individual(2).first_marriage(), 1);
  EXPECT_EQ(db.marriage(1).wife_next(), 0);
  EXPECT_EQ(db.marriage(2).wife_next(), 0);
  EXPECT_EQ(db.individual(3).first_marriage(), 2);
  EXPECT_EQ(db.marriage(1).husband(), 1);
  EXPECT_EQ(result.report.count_of("marriages left out of a spouse's chain (spouses of one sex)"),
            1);
}

TEST(GedcomImport, RolesFollowSexOnlyWhereBothSexesAreKnown) {
  struct Case {
    std::string name;
    std::string husband_sex, wife_sex;  // SEX of the HUSB and WIFE records
    std::uint16_t husband, wife;        // as stored
    std::string reported;
  };
  const std::vector<Case> cases = {
      {"as the roles say", "M", "F", 1, 2, ""},
      {"the wrong way round", "F", "M", 2, 1, "families whose HUSB and WIFE were exchanged"},
      {"two men", "M", "M", 1, 2, "families whose roles SEX does not settle"},
      {"two women", "F", "F", 1, 2, "families whose roles SEX does not settle"},
      {"a woman as HUSB beside an unknown", "F", "U", 1, 2,
       "families whose roles SEX does not settle"},
      {"both unknown", "U", "U", 1, 2, "sexes taken from the spouse role"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result =
        import_text(gedcom("0 @I1@ INDI\n1 SEX " + c.husband_sex + "\n0 @I2@ INDI\n1 SEX " +
                           c.wife_sex + "\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"));
    const paf::Database db = result.database.database();
    EXPECT_EQ(db.marriage(1).husband(), c.husband);
    EXPECT_EQ(db.marriage(1).wife(), c.wife);
    bool found = c.reported.empty() && result.report.not_carried.empty();
    for (const auto& [what, n] : result.report.not_carried) {
      if (!c.reported.empty() && what.rfind(c.reported, 0) == 0) found = true;
    }
    EXPECT_TRUE(found);
  }
  // A woman beside a spouse of unknown sex is not made one of two wives.
  const auto result = import_text(
      gedcom("0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"));
  EXPECT_EQ(result.database.database().individual(2).sex(), 'U');
}

TEST(GedcomImport, OneSidedLinksAreFollowedAndMissingTargetsReported) {
  const auto result = import_text(
      gedcom("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 FAMC @F1@\n0 @I3@ INDI\n1 FAMS @F9@\n"
             "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I8@\n"));
  const paf::Database db = result.database.database();
  EXPECT_EQ(db.individual(1).first_marriage(), 1);  // named by the family only
  EXPECT_EQ(db.marriage(1).first_child(), 2);       // named by the child only
  EXPECT_EQ(db.individual(2).parents_marriage(), 1);
  EXPECT_EQ(result.report.count_of("links to missing records"), 2);
}

TEST(GedcomImport, ANonGedcomFileIsRefused) {
  EXPECT_THROW(import_text("\x89PNG\r\n\x1A\nrubbish"), paf_convert::ConversionError);
}

}  // namespace
