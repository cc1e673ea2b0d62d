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

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip,
                         ::testing::Values("invented_family.ged", "ansel_names.ged"),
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
  EXPECT_NE(first.find("2 DATE MAR\n"), std::string::npos);
  const std::string second = export_of(import_text(first).database);
  EXPECT_EQ(second, first);
}

}  // namespace
