// Import, export and import again give the same data files; export, import and export again
// give the same GEDCOM.

#include <gtest/gtest.h>

#include "paf/database_builder.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert_test_support.h"

namespace {

using namespace paf_convert_test;

// Fixed, so that two exports of the same data can be compared as whole texts without the header's
// date making them differ.
constexpr const char* kHeaderDate = "1 JAN 2000";

// Gives the text alone and drops the export's report; tests that check the report call
// export_gedcom themselves.
std::string export_of(const paf::DatabaseBuilder& builder) {
  return paf_convert::export_gedcom(builder.database(), kHeaderDate).gedcom;
}

// The parameter is a fixture's file name, taken from the list instantiated below.
class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, ImportExportImportGivesIdenticalDataFiles) {
  // The second import reads nothing but the export of the first, so the bytes agree only if the
  // export carries whatever the data files hold and the records come back under the same numbers.
  const auto first = import_text(read_file(fixture_path(GetParam())));
  const auto second = import_text(export_of(first.database));
  EXPECT_EQ(second.database.individual_bytes(), first.database.individual_bytes());
  EXPECT_EQ(second.database.name_bytes(), first.database.name_bytes());
  EXPECT_EQ(second.database.marriage_bytes(), first.database.marriage_bytes());
}

TEST_P(RoundTrip, ExportImportExportGivesTheSameGedcom) {
  // The fixture's own text is never compared: importing may rewrite dates or names, so the first
  // export is the baseline that the second must repeat.
  const auto imported = import_text(read_file(fixture_path(GetParam())));
  const std::string first = export_of(imported.database);
  const auto again = import_text(first);
  EXPECT_EQ(export_of(again.database), first);
  // Whatever importing the fixture reported, text from the exporter must be read back without a
  // single message.
  EXPECT_TRUE(again.report.messages.empty());
}

// Dates GEDCOM has no form for go out as date phrases and come back as the same dates; a
// marriage of two men is linked from both of them.
TEST(RoundTripOfOddData, PhraseDatesAndSpousesOfOneSexComeBackTheSame) {
  paf::DatabaseBuilder b;
  paf::Person a;
  a.surname = "Lark";
  a.given_names = {"Owen"};
  // A date is year, month, day and qualifier, and 0 stands for a part that is missing: {0, 12, 12}
  // is 12 DEC without a year, {0, 12, 0} is DEC alone.
  a.birth.date = {0, 12, 12, paf::Qualifier::kExact};    // 12 DEC
  a.rel.date = {0, 12, 0, paf::Qualifier::kAbout};       // ABT DEC
  a.death.date = {1900, 2, 31, paf::Qualifier::kExact};  // 31 FEB 1900
  b.person(1, a);
  a.given_names = {"Evan"};
  // The same Person serves for the second man: the surname and sex stay, while the events are
  // cleared so that his record carries none.
  a.birth = a.rel = a.death = {};
  b.person(2, a);
  // The arguments after the marriage's own number are the husband's RIN and then the wife's, so
  // the second man stands in the wife's place.
  b.marriage(1, 1, 2, {}, {});
  const auto exported = paf_convert::export_gedcom(b.database(), kHeaderDate);
  const std::string& g = exported.gedcom;
  EXPECT_NE(g.find("1 BIRT\n2 DATE (12 DEC)\n"), std::string::npos) << g;
  EXPECT_NE(g.find("1 CHR\n2 DATE (ABT DEC)\n"), std::string::npos);
  EXPECT_NE(g.find("1 DEAT\n2 DATE (31 FEB 1900)\n"), std::string::npos);
  // The three are the two dates without a year and 31 FEB 1900, which has a year but names a day
  // that February lacks.
  EXPECT_EQ(
      exported.report.count_of("dates GEDCOM cannot write (no year, or no such day), as phrases"),
      3);
  // Both men name the family, as the family names both of them.
  EXPECT_NE(g.find("0 @I1@ INDI\n1 NAME Owen /Lark/\n1 SEX M\n1 BIRT\n2 DATE (12 DEC)\n1 CHR\n2 "
                   "DATE (ABT DEC)\n1 DEAT\n2 DATE (31 FEB 1900)\n1 FAMS @F1@\n"),
            std::string::npos);
  // One unbroken string, so it also shows that the cleared events write no lines between SEX and
  // FAMS.
  EXPECT_NE(g.find("0 @I2@ INDI\n1 NAME Evan /Lark/\n1 SEX M\n1 FAMS @F1@\n"), std::string::npos)
      << g;
  const auto again = import_text(g);
  const paf::IndividualRecord owen = again.database.database().individual(1);
  const paf::IndividualRecord built = b.database().individual(1);
  for (paf::Event e : {paf::Event::kBirth, paf::Event::kRel, paf::Event::kDeath}) {
    EXPECT_EQ(owen.date(e), built.date(e));
  }
  // Sex cannot tell the partners apart here, so this checks that each man keeps the place he was
  // built in.
  EXPECT_EQ(again.database.database().marriage(1).husband(), 1);
  EXPECT_EQ(again.database.database().marriage(1).wife(), 2);
  EXPECT_EQ(export_of(again.database), g);
  const auto third = import_text(export_of(again.database));
  EXPECT_EQ(third.database.individual_bytes(), again.database.individual_bytes());
  EXPECT_EQ(third.database.marriage_bytes(), again.database.marriage_bytes());
}

// Each file runs through both TEST_P bodies, under the suite name Fixtures/RoundTrip. The plain
// TESTs that share the name RoundTrip run once each and take no parameter.
INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("invented_family.ged", "ansel_names.ged",
                                           "spouse_roles.ged", "pedigree.ged",
                                           "names_and_events.ged", "latin1_said_ascii.ged",
                                           "ansel_split_accent.ged", "dates_as_written.ged",
                                           "gedcom7_family.ged", "other_scripts.ged",
                                           "name_pieces.ged"),
                         [](const auto& info) {
                           // GoogleTest does not allow a dot in a parameter's name, so the
                           // extension is cut off: pedigree.ged runs as pedigree. Two fixtures
                           // that differ only after the first dot would clash.
                           std::string name = info.param.substr(0, info.param.find('.'));
                           return name;
                         });

// A database built directly, with what the importer never writes itself: given names with
// several words, levels 1 and 4 only, month-only dates, a person with no name.
TEST(RoundTrip, ABuiltDatabaseExportsToAGedcomThatReimportsToTheSameGedcom) {
  paf::DatabaseBuilder b;
  paf::Person p;
  p.surname = "van Dyke";
  p.given_names = {"Mary Ann", "Louise"};
  p.sex = 'F';
  p.birth = {{1901, 2, 0, paf::Qualifier::kAbout}, {"Salem", "", "", "USA"}};
  p.death = {{0, 3, 0, paf::Qualifier::kExact}, {}};
  b.person(1, p);
  paf::Person nameless;
  nameless.sex = 'M';
  b.person(2, nameless);
  // The nameless man, RIN 2, is the husband and RIN 1 the wife; the place is given with two levels
  // only.
  b.marriage(1, 2, 1, {{1920, 6, 1, paf::Qualifier::kExact}, {"Oregon", "USA"}}, {});
  const std::string first = export_of(b);
  EXPECT_NE(first.find("1 NAME Mary Ann Louise /van Dyke/\n"), std::string::npos);
  // The empty middle levels keep their commas, so USA is still the fourth level when read back.
  EXPECT_NE(first.find("2 PLAC Salem, , , USA\n"), std::string::npos);
  EXPECT_NE(first.find("2 DATE (MAR)\n"), std::string::npos);
  const std::string second = export_of(import_text(first).database);
  EXPECT_EQ(second, first);
}

// Every name piece a database holds comes back from its export: slashes of the name's own,
// pieces of two words, commas; the export says where it cannot keep pieces apart.
TEST(RoundTrip, NamePiecesComeBackPieceByPiece) {
  struct Case {
    std::string surname;
    std::vector<std::string> given;
    // False marks a case whose pieces are expected to come back changed.
    bool kept = true;
  };
  // In a NAME value slashes enclose the surname, and @ has a meaning of its own in GEDCOM, so the
  // cases use both as plain letters of a name, along with the blanks and commas that could part
  // given names.
  const std::vector<Case> cases = {
      {"WASHINGTON", {"Augustine", "[CAPTAIN]/"}},
      {"de Wit/Witte", {"Pieter"}},
      {"/", {}},
      {"", {"Jo/hn"}},
      {"Carew", {"Mary Ann", "Louise"}},
      {"Carew", {"Mary Ann"}},
      {"Carew", {"Ann Marie", "Jo Beth", "Sue Ellen", "Mary Kate"}},
      {"O'Neil, Jr", {"Pat"}},
      {"Smith", {"a,b", "c/"}},
      {"Smith", {"Jo@n", "@"}},
      {"Smith", {"Mary Ann", "a,b"}, false},  // GIVN's commas part the pieces
  };
  paf::DatabaseBuilder b;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    paf::Person p;
    p.surname = cases[i].surname;
    p.given_names = cases[i].given;
    b.person(static_cast<std::uint16_t>(i + 1), p);
  }
  const auto exported = paf_convert::export_gedcom(b.database(), kHeaderDate);
  // Only the last case counts. "Mary Ann" with "Louise" can be parted at commas and "a,b" with
  // "c/" at blanks, but "Mary Ann" with "a,b" holds both, so neither sign marks the pieces'
  // borders.
  EXPECT_EQ(exported.report.count_of("given names GEDCOM cannot keep apart (blanks and commas)"),
            1);
  const auto imported = import_text(exported.gedcom);
  const paf::Database db = imported.database.database();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.surname + " " + (c.given.empty() ? "" : c.given[0]));
    const paf::IndividualRecord p = db.individual(static_cast<std::uint16_t>(i + 1));
    std::vector<std::string> given;
    // A person has four given-name slots, and 0 marks an empty one. Empty slots are skipped so the
    // list can be compared with the case's own, which means a gap between slots would not show.
    for (int g = 0; g < 4; ++g) {
      if (p.given_name(g) != 0) given.push_back(stored(db, p.given_name(g)));
    }
    // The comparison must equal the flag, so the last case also fails if its pieces do come back
    // intact; its flag and the count above would then have to change together.
    EXPECT_EQ(stored(db, p.surname()) == c.surname && given == c.given, c.kept)
        << stored(db, p.surname()) << " / " << testing::PrintToString(given);
  }
  EXPECT_TRUE(imported.report.not_carried.empty())
      << testing::PrintToString(imported.report.messages);
  // Starts from the imported names, so the case that lost its borders is included: once merged or
  // split, it must not change again.
  const auto again = import_text(export_of(imported.database));
  EXPECT_EQ(again.database.individual_bytes(), imported.database.individual_bytes());
  EXPECT_EQ(again.database.name_bytes(), imported.database.name_bytes());
}

// Place levels that hold commas of their own come back as the same levels, and so do the
// fourth levels an import joins from several jurisdictions.
TEST(RoundTrip, PlaceLevelsHoldingCommasComeBackAsTheirLevels) {
  // A comma inside a string belongs to that level: "Low St,Millbrook" is one level, and the last
  // place has a level that is nothing but a comma.
  const std::vector<paf::Place> places = {
      {"St Anne's", "Low St,Millbrook", "Wessex", "Albion"},
      {"Salem, Marion", "Oregon", "USA"},
      {"Kent, England", "", "", ""},
      {"a,", "b", "", ","},
  };
  paf::DatabaseBuilder b;
  for (std::size_t i = 0; i < places.size(); ++i) {
    paf::Person p;
    p.surname = "Place";
    p.birth.place = places[i];
    b.person(static_cast<std::uint16_t>(i + 1), p);
  }
  const auto exported = paf_convert::export_gedcom(b.database(), kHeaderDate);
  // _PAF_LEVELS gives the number of comma-separated parts in each level. The PLAC text has five
  // parts, and 1 2 1 1 puts the second and third, Low St and Millbrook, together in level two.
  EXPECT_NE(exported.gedcom.find("2 PLAC St Anne's, Low St,Millbrook, Wessex, Albion\n"
                                 "3 _PAF_LEVELS 1 2 1 1\n"),
            std::string::npos)
      << exported.gedcom;
  const auto imported = import_text(exported.gedcom);
  EXPECT_TRUE(imported.report.not_carried.empty());
  const paf::Database db = imported.database.database();
  const paf::Database built = b.database();
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(i);
    const auto rin = static_cast<std::uint16_t>(i + 1);
    // Both sides are read from a database through the same helper, so the place given with three
    // levels needs no padding here.
    EXPECT_EQ(levels(db, db.individual(rin).place(paf::Event::kBirth)),
              levels(built, built.individual(rin).place(paf::Event::kBirth)));
  }
  EXPECT_EQ(export_of(imported.database), exported.gedcom);
}

// SEX X comes back as X; a sex code GEDCOM has no word for is written as U and said so.
TEST(RoundTrip, SexCodesComeBackOrAreReported) {
  paf::DatabaseBuilder b;
  for (const char sex : {'M', 'F', 'X', 'U', ' ', 'm'}) {
    paf::Person p;
    p.surname = std::string("Sex") + sex;
    p.sex = sex;
    // The record count serves as the next free RIN. It has to be 1 before anyone is added, as the
    // loop below expects the first code, M, at RIN 1.
    b.person(static_cast<std::uint16_t>(b.database().individual_file().record_count()), p);
  }
  const auto exported = paf_convert::export_gedcom(b.database(), kHeaderDate);
  // Only the lower-case m is counted. The blank is written as U too, but without being reported.
  EXPECT_EQ(exported.report.count_of("sex codes other than M, F, X and U, written as U"), 1);
  const paf::Database db = import_text(exported.gedcom).database.database();
  // In the order of the codes above: the last three are U itself, the blank and the lower-case m,
  // which all come back as U.
  const std::string expected = "MFXUUU";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(db.individual(static_cast<std::uint16_t>(i + 1)).sex(), expected[i]) << i;
  }
}

}  // namespace
