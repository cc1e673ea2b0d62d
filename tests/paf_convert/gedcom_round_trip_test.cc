// Import, export and import again give the same data files; export, import and export again
// give the same GEDCOM.

#include <gtest/gtest.h>

#include "paf/database_builder.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert_test_support.h"

namespace {

using namespace paf_convert_test;

constexpr const char* kHeaderDate = "1 JAN 2000";

std::string export_of(const paf::DatabaseBuilder& builder) {
  return paf_convert::export_gedcom(builder.database(), kHeaderDate).gedcom;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, ImportExportImportGivesIdenticalDataFiles) {
  const auto first = import_text(read_file(fixture_path(GetParam())));
  const auto second = import_text(export_of(first.database));
  EXPECT_EQ(second.database.individual_bytes(), first.database.individual_bytes());
  EXPECT_EQ(second.database.name_bytes(), first.database.name_bytes());
  EXPECT_EQ(second.database.marriage_bytes(), first.database.marriage_bytes());
}

TEST_P(RoundTrip, ExportImportExportGivesTheSameGedcom) {
  const auto imported = import_text(read_file(fixture_path(GetParam())));
  const std::string first = export_of(imported.database);
  const auto again = import_text(first);
  EXPECT_EQ(export_of(again.database), first);
  EXPECT_TRUE(again.report.messages.empty());
}

// Dates GEDCOM has no form for go out as date phrases and come back as the same dates; a
// marriage of two men is linked from both of them.
TEST(RoundTripOfOddData, PhraseDatesAndSpousesOfOneSexComeBackTheSame) {
  paf::DatabaseBuilder b;
  paf::Person a;
  a.surname = "Lark";
  a.given_names = {"Owen"};
  a.birth.date = {0, 12, 12, paf::Qualifier::kExact};    // 12 DEC
  a.rel.date = {0, 12, 0, paf::Qualifier::kAbout};       // ABT DEC
  a.death.date = {1900, 2, 31, paf::Qualifier::kExact};  // 31 FEB 1900
  b.person(1, a);
  a.given_names = {"Evan"};
  a.birth = a.rel = a.death = {};
  b.person(2, a);
  b.marriage(1, 1, 2, {}, {});
  const auto exported = paf_convert::export_gedcom(b.database(), kHeaderDate);
  const std::string& g = exported.gedcom;
  EXPECT_NE(g.find("1 BIRT\n2 DATE (12 DEC)\n"), std::string::npos) << g;
  EXPECT_NE(g.find("1 CHR\n2 DATE (ABT DEC)\n"), std::string::npos);
  EXPECT_NE(g.find("1 DEAT\n2 DATE (31 FEB 1900)\n"), std::string::npos);
  EXPECT_EQ(
      exported.report.count_of("dates GEDCOM cannot write (no year, or no such day), as phrases"),
      3);
  // Both men name the family, as the family names both of them.
  EXPECT_NE(g.find("0 @I1@ INDI\n1 NAME Owen /Lark/\n1 SEX M\n1 BIRT\n2 DATE (12 DEC)\n1 CHR\n2 "
                   "DATE (ABT DEC)\n1 DEAT\n2 DATE (31 FEB 1900)\n1 FAMS @F1@\n"),
            std::string::npos);
  EXPECT_NE(g.find("0 @I2@ INDI\n1 NAME Evan /Lark/\n1 SEX M\n1 FAMS @F1@\n"), std::string::npos)
      << g;
  const auto again = import_text(g);
  const paf::IndividualRecord owen = again.database.database().individual(1);
  const paf::IndividualRecord built = b.database().individual(1);
  for (paf::Event e : {paf::Event::kBirth, paf::Event::kRel, paf::Event::kDeath}) {
    EXPECT_EQ(owen.date(e), built.date(e));
  }
  EXPECT_EQ(again.database.database().marriage(1).husband(), 1);
  EXPECT_EQ(again.database.database().marriage(1).wife(), 2);
  EXPECT_EQ(export_of(again.database), g);
  const auto third = import_text(export_of(again.database));
  EXPECT_EQ(third.database.individual_bytes(), again.database.individual_bytes());
  EXPECT_EQ(third.database.marriage_bytes(), again.database.marriage_bytes());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("invented_family.ged", "ansel_names.ged",
                                           "spouse_roles.ged", "pedigree.ged",
                                           "names_and_events.ged", "latin1_said_ascii.ged",
                                           "ansel_split_accent.ged", "dates_as_written.ged",
                                           "gedcom7_family.ged", "other_scripts.ged"),
                         [](const auto& info) {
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
  b.marriage(1, 2, 1, {{1920, 6, 1, paf::Qualifier::kExact}, {"Oregon", "USA"}}, {});
  const std::string first = export_of(b);
  EXPECT_NE(first.find("1 NAME Mary Ann Louise /van Dyke/\n"), std::string::npos);
  EXPECT_NE(first.find("2 PLAC Salem, , , USA\n"), std::string::npos);
  EXPECT_NE(first.find("2 DATE (MAR)\n"), std::string::npos);
  const std::string second = export_of(import_text(first).database);
  EXPECT_EQ(second, first);
}

}  // namespace
