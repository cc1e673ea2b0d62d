// The varied full-size database (65,535 people, some 60,000 texts, damaged records) exported
// and imported again comes back, and an import of the export of that import is the same
// database byte for byte.

#include <gtest/gtest.h>

#include "paf/database_builder.h"
#include "paf_convert/gedcom_export.h"
#include "paf_convert_test_support.h"
#include "tools/varied_database.h"

namespace {

using namespace paf_convert_test;

constexpr const char* kHeaderDate = "1 JAN 2000";

TEST(FullDatabaseRoundTrip, TheVariedDatabaseComesBackAndItsImportIsAFixedPoint) {
  paf::DatabaseBuilder original;
  const varied::Summary summary = varied::build_varied_database(original, {});
  ASSERT_EQ(summary.individuals, 65535u);

  const auto exported = paf_convert::export_gedcom(original.database(), kHeaderDate);
  const paf_convert::ImportResult first = import_text(exported.gedcom);
  EXPECT_EQ(first.individuals, 65535);
  EXPECT_EQ(first.families, static_cast<int>(summary.marriages));
  EXPECT_LE(first.texts, 65535);

  const std::string again =
      paf_convert::export_gedcom(first.database.database(), kHeaderDate).gedcom;
  const paf_convert::ImportResult second = import_text(again);
  EXPECT_TRUE(second.database.individual_bytes() == first.database.individual_bytes());
  EXPECT_TRUE(second.database.name_bytes() == first.database.name_bytes());
  EXPECT_TRUE(second.database.marriage_bytes() == first.database.marriage_bytes());
  EXPECT_TRUE(paf_convert::export_gedcom(second.database.database(), kHeaderDate).gedcom == again);
}

}  // namespace
