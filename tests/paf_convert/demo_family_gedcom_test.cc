// The bundled GEDCOM file of the demo family converts to the same database as the demo family
// built in code, apart from absent dates: the builder packs an absent date with the "exact"
// qualifier, the converter leaves all four bytes zero; both show as blanks on a card.

#include <gtest/gtest.h>

#include "paf_convert_test_support.h"
#include "tools/demo_family.h"

namespace {

using namespace paf_convert_test;

// Sets each absent packed date (no year, month or day) to four zero bytes.
void clear_absent_date(unsigned char* date) {
  // Year: byte 1 and the high half of byte 2; month: the low half of byte 2 and bit 7 of
  // byte 3; day: bits 2 to 6 of byte 3.
  const bool absent = date[0] == 0 && date[1] == 0 && (date[2] & 0xFC) == 0;
  if (absent) std::fill(date, date + 4, 0);
}

std::string normalised(std::string bytes, std::size_t record_length,
                       std::initializer_list<std::size_t> date_offsets) {
  for (std::size_t start = 0; start + record_length <= bytes.size(); start += record_length) {
    for (std::size_t offset : date_offsets) {
      clear_absent_date(reinterpret_cast<unsigned char*>(&bytes[start + offset]));
    }
  }
  return bytes;
}

TEST(DemoFamilyGedcom, ImportsToTheDemoDatabase) {
  paf::DatabaseBuilder built;
  demo::build_demo_family(built);
  const auto imported = import_text(read_file(std::string(PAF_CONVERT_DEMO_GEDCOM)));
  EXPECT_TRUE(imported.report.messages.empty());
  EXPECT_TRUE(imported.report.not_carried.empty());
  using namespace paf::individual_offset;
  EXPECT_EQ(normalised(imported.database.individual_bytes(), paf::kIndividualRecordLength,
                       {kBirthDate, kRelDate, kDeathDate, kBurialDate}),
            normalised(built.individual_bytes(), paf::kIndividualRecordLength,
                       {kBirthDate, kRelDate, kDeathDate, kBurialDate}));
  EXPECT_EQ(imported.database.name_bytes(), built.name_bytes());
  EXPECT_EQ(normalised(imported.database.marriage_bytes(), paf::kMarriageRecordLength,
                       {paf::marriage_offset::kDate}),
            normalised(built.marriage_bytes(), paf::kMarriageRecordLength,
                       {paf::marriage_offset::kDate}));
}

}  // namespace
