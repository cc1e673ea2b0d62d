// Import rules on small GEDCOM texts: numbering, names, events, sex and the chains.

#include <gtest/gtest.h>

#include "paf_convert/gedcom_export.h"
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
      // GIVN and SURN that spell the value exactly say the pieces: a slash of the name's own,
      // a given name of two words.
      {"1 NAME Augustine [CAPTAIN]/ /WASHINGTON/\n2 GIVN Augustine [CAPTAIN]/\n"
       "2 SURN WASHINGTON\n",
       "WASHINGTON",
       {"Augustine", "[CAPTAIN]/"},
       ""},
      {"1 NAME Pieter /de Wit/Witte/\n2 GIVN Pieter\n2 SURN de Wit/Witte\n",
       "de Wit/Witte",
       {"Pieter"},
       ""},
      // Another program's GIVN piece of two words is two given names, as PAF holds them (the
      // card shows "Mary Ann Louise"); only this converter's export keeps such a piece whole.
      {"1 NAME Mary Ann Louise /Carew/\n2 GIVN Mary Ann, Louise\n2 SURN Carew\n",
       "Carew",
       {"Mary", "Ann", "Louise"},
       ""},
      {"1 NAME Mary Ann /Carew/\n2 GIVN Mary Ann,\n2 SURN Carew\n", "Carew", {"Mary", "Ann"}, ""},
      {"1 NAME a,b c/ /X/\n2 GIVN a,b c/\n2 SURN X\n", "X", {"a,b", "c/"}, ""},
      {"1 NAME Jo/hn //\n2 GIVN Jo/hn\n", "", {"Jo/hn"}, ""},
      // A no-break space parts the words of a name as a blank does.
      {"1 NAME Mary\xC2\xA0"
       "Ann /Carew/\n",
       "Carew",
       {"Mary", "Ann"},
       ""},
      // The joined name stays within 44 characters: the last given names that do not fit are
      // left out (the card's 37 name columns could not show them).
      {"1 NAME Ostrida Ingeborg Kristina Margareta /Regenwaldsdotter/\n",
       "Regenwaldsdotter",
       {"Ostrida", "Ingeborg", "Kristina"},
       "given names past 44 characters of the name (left out)"},
      {"1 NAME Abcdefghijklmnop Abcdefghi /Regenwaldsdotter/\n",  // 44 characters
       "Regenwaldsdotter",
       {"Abcdefghijklmnop", "Abcdefghi"},
       ""},
      {"1 NAME Abcdefghijklmnop Abcdefghij /Regenwaldsdotter/\n",  // 45
       "Regenwaldsdotter",
       {"Abcdefghijklmnop"},
       "given names past 44 characters of the name (left out)"},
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

// A file of this converter's export gives back a given name holding a blank as one piece, as
// the database held it; the same lines from another program give its words.
TEST(GedcomImport, OnlyThisConvertersExportKeepsAGivenPieceWithABlankWhole) {
  const std::string person =
      "0 @I1@ INDI\n1 NAME Mary Ann Louise /Carew/\n2 GIVN Mary Ann, Louise\n2 SURN Carew\n";
  struct Case {
    std::string header;
    std::vector<std::string> given;
  };
  const std::vector<Case> cases = {
      {"0 HEAD\n1 SOUR PAF_GEDCOM\n", {"Mary Ann", "Louise"}},
      {"0 HEAD\n1 SOUR OTHER_PROGRAM\n", {"Mary", "Ann", "Louise"}},
      {"0 HEAD\n", {"Mary", "Ann", "Louise"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const auto result = import_text(c.header + person + "0 TRLR\n");
    const paf::Database db = result.database.database();
    const paf::IndividualRecord p = db.individual(1);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(stored(db, p.given_name(i)),
                i < static_cast<int>(c.given.size()) ? c.given[i] : "");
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
      // An unknown sex beside a known one that contradicts its role takes the other role.
      {"a woman as HUSB beside an unknown", "F", "U", 2, 1,
       "families whose HUSB and WIFE were exchanged"},
      {"an unknown as HUSB beside a man", "U", "M", 2, 1,
       "families whose HUSB and WIFE were exchanged"},
      {"both unknown", "U", "U", 1, 2, "sexes taken from the spouse role"},
      // X (neither male nor female) as a woman is on the cards: never a husband beside a man.
      {"X as HUSB beside a man", "X", "M", 2, 1, "families whose HUSB and WIFE were exchanged"},
      {"a man beside X", "M", "X", 1, 2, ""},
      {"a woman as HUSB beside X", "F", "X", 2, 1, "families whose HUSB and WIFE were exchanged"},
      {"X as HUSB beside a woman", "X", "F", 1, 2, "families whose roles SEX does not settle"},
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
  // A woman named HUSB beside a spouse of unknown sex is the wife, and the other the husband.
  const auto result = import_text(
      gedcom("0 @I1@ INDI\n1 SEX F\n0 @I2@ INDI\n0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"));
  EXPECT_EQ(result.database.database().individual(2).sex(), 'M');
}

// A sex taken from a role in one family settles the roles of the person's other families, as
// an import of the export of this import would find it.
TEST(GedcomImport, ASexTakenFromARoleSettlesTheOtherFamilies) {
  const std::string records =
      "0 @I1@ INDI\n0 @I2@ INDI\n0 @I3@ INDI\n"
      "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n"   // I1 is a wife here: a woman
      "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";  // so she is the wife here too
  const auto result = import_text(gedcom(records));
  const paf::Database db = result.database.database();
  EXPECT_EQ(db.individual(1).sex(), 'F');
  EXPECT_EQ(db.individual(2).sex(), 'M');
  EXPECT_EQ(db.individual(3).sex(), 'M');
  EXPECT_EQ(db.marriage(2).husband(), 2);
  EXPECT_EQ(db.marriage(2).wife(), 1);
  const auto again = import_text(paf_convert::export_gedcom(db, "1 JAN 2000").gedcom);
  EXPECT_EQ(again.database.individual_bytes(), result.database.individual_bytes());
  EXPECT_EQ(again.database.marriage_bytes(), result.database.marriage_bytes());
  EXPECT_EQ(again.report.count_of("families whose HUSB and WIFE were exchanged to match SEX"), 0);
}

// The sex is the value of the SEX line itself: what CONT and CONC lines add is left out and
// reported, X (neither male nor female) is kept, and a value that names no sex is reported.
TEST(GedcomImport, TheSexIsTheValueOfTheSexLineItself) {
  constexpr const char* kContinued = "continuations of SEX lines (CONT, CONC) left out";
  struct Case {
    std::string lines;
    char sex;
    std::string counted, message;
  };
  const std::vector<Case> cases = {
      {"1 SEX F\n2 CONT Recorded as a daughter\n", 'F', kContinued,
       "SEX F goes on in CONT or CONC lines: the sex is F, the text \"Recorded as a daughter\""},
      {"1 SEX M\n2 CONC ale\n", 'M', kContinued, "the text \"ale\" is left out"},
      {"1 SEX F\n2 CONT\n", 'F', "", ""},
      {"1 SEX f\n", 'F', "", ""},
      {"1 SEX X\n", 'X', "", "SEX X (neither male nor female) kept"},
      {"1 SEX x\n", 'X', "", "SEX X (neither male nor female) kept"},
      {"1 SEX U\n", 'U', "", ""},
      {"1 SEX\n", 'U', "", ""},
      {"1 SEX Female\n", 'U', "SEX values other than M, F, X and U (unknown)",
       "SEX \"Female\" is none of M, F, X and U: taken as unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const auto result = import_text(gedcom("0 @I1@ INDI\n" + c.lines));
    EXPECT_EQ(result.database.database().individual(1).sex(), c.sex);
    if (c.counted.empty()) {
      EXPECT_TRUE(result.report.not_carried.empty());
    } else {
      EXPECT_EQ(result.report.count_of(c.counted), 1);
    }
    if (c.message.empty()) {
      EXPECT_TRUE(result.report.messages.empty());
    } else {
      ASSERT_EQ(result.report.messages.size(), 1u);
      EXPECT_EQ(result.report.messages[0].rfind("line 3: ", 0), 0u);
      EXPECT_NE(result.report.messages[0].find(c.message), std::string::npos)
          << result.report.messages[0];
    }
  }
  // X is never turned into F by the WIFE role.
  const auto x =
      import_text(gedcom("0 @I1@ INDI\n1 SEX M\n0 @I2@ INDI\n1 SEX X\n0 @F1@ FAM\n1 HUSB @I1@\n"
                         "1 WIFE @I2@\n"));
  EXPECT_EQ(x.database.database().individual(2).sex(), 'X');
  EXPECT_EQ(x.report.count_of("sexes taken from the spouse role"), 0);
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

// GEDCOM 7's null pointer names no one and is no missing record.
TEST(GedcomImport, AVoidLinkIsALinkToNoOne) {
  const auto result = import_text(
      gedcom("0 @I1@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMC @VOID@\n0 @I2@ INDI\n1 FAMC @F1@\n"
             "0 @F1@ FAM\n1 HUSB @VOID@\n2 PHRASE Unknown soldier\n1 WIFE @I1@\n1 CHIL @I2@\n"
             "1 CHIL @VOID@\n"));
  const paf::Database db = result.database.database();
  EXPECT_EQ(db.marriage(1).husband(), 0);
  EXPECT_EQ(db.marriage(1).wife(), 1);
  EXPECT_EQ(db.marriage(1).first_child(), 2);
  EXPECT_TRUE(result.report.messages.empty()) << testing::PrintToString(result.report.messages);
  EXPECT_EQ(result.report.count_of("links to missing records"), 0);
}

// What a PAF record has no room for is counted by its kind: LDS ordinances and identifiers have
// lines of their own, and GEDCOM 7's shared notes are notes.
TEST(GedcomImport, TheSummaryNamesOrdinancesIdentifiersAndSharedNotes) {
  constexpr const char* kOrdinances = "LDS ordinances (BAPL, CONL, ENDL, SLGC, SLGS)";
  constexpr const char* kIdentifiers = "identifiers (_UID, UID, EXID, AFN, RFN, REFN)";
  struct Case {
    std::string records;
    std::string counted;
  };
  const std::vector<Case> cases = {
      {"0 @I1@ INDI\n1 BAPL\n2 DATE 1 JAN 1900\n2 TEMP SLAKE\n", kOrdinances},
      {"0 @I1@ INDI\n1 CONL\n", kOrdinances},
      {"0 @I1@ INDI\n1 ENDL\n", kOrdinances},
      {"0 @I1@ INDI\n1 SLGC\n2 FAMC @F1@\n0 @F1@ FAM\n", kOrdinances},
      {"0 @F1@ FAM\n1 SLGS\n2 DATE 1900\n", kOrdinances},
      {"0 @I1@ INDI\n1 _UID 6A1B1E2C0F2D4C1B9E1A\n", kIdentifiers},
      {"0 @I1@ INDI\n1 UID 6a1b1e2c-0f2d-4c1b-9e1a-000000000000\n", kIdentifiers},
      {"0 @I1@ INDI\n1 EXID 123\n2 TYPE https://example.org/\n", kIdentifiers},
      {"0 @I1@ INDI\n1 AFN 12X4-9P\n", kIdentifiers},
      {"0 @I1@ INDI\n1 RFN 17\n", kIdentifiers},
      {"0 @F1@ FAM\n1 REFN 7\n", kIdentifiers},
      {"0 @I1@ INDI\n1 SNOTE @N1@\n", "notes"},
      {"0 @N1@ SNOTE A note shared by records.\n", "notes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    const auto result = import_text(gedcom(c.records));
    EXPECT_EQ(result.report.count_of(c.counted), 1);
    EXPECT_EQ(result.report.count_of("other events and facts"), 0);
    EXPECT_EQ(result.report.count_of("other details of events"), 0);
  }
}

// A place of more than four jurisdictions has the leading ones joined into its fourth level;
// that is counted only where the joined text has to be cut, so an import of an export (whose
// fourth level the import had joined) finds nothing to report.
TEST(GedcomImport, LeadingJurisdictionsJoinedIntoTheFourthLevelAreCountedWhenCut) {
  struct Case {
    std::string place;
    std::string level4;
    int counted;
  };
  const std::vector<Case> cases = {
      {"Mill, Low St, Ashcombe, Wessex, Albion", "Mill, Low St", 0},
      {"St Anne's Chapel, Low Street, Ashcombe, Wessex, Albion", "St Anne's Chapel", 1},
      {"Salem, Marion, Oregon, USA", "Salem", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const auto result = import_text(gedcom("0 @I1@ INDI\n1 BIRT\n2 PLAC " + c.place + "\n"));
    const paf::Database db = result.database.database();
    EXPECT_EQ(levels(db, db.individual(1).place(paf::Event::kBirth))[3], c.level4);
    EXPECT_EQ(result.report.count_of(
                  "places of more than four jurisdictions (leading ones joined and cut)"),
              c.counted);
  }
}

// A file whose names and places need more distinct texts than a name file numbers is refused,
// saying how many it needs of each and what to do.
TEST(GedcomImport, AFileNeedingMoreTextsThanANameFileNumbersSaysHowMany) {
  std::string records;
  for (int i = 1; i <= 33000; ++i) {
    const std::string n = std::to_string(i);
    records += "0 @I" + n + "@ INDI\n1 NAME Land /S" + n + "/\n1 BIRT\n2 PLAC P" + n + ", Land\n";
  }
  try {
    import_text(gedcom(records));
    FAIL() << "imported";
  } catch (const paf_convert::ConversionError& error) {
    EXPECT_STREQ(error.what(),
                 "the file needs 66,001 distinct texts, 33,001 in names and 33,001 in places (1 "
                 "in both); a PAF 2 name file numbers at most 65,535: split the file (by branches "
                 "of the family, for instance) and import each part on its own");
  }
}

TEST(GedcomImport, ANonGedcomFileIsRefused) {
  EXPECT_THROW(import_text("\x89PNG\r\n\x1A\nrubbish"), paf_convert::ConversionError);
}

}  // namespace
