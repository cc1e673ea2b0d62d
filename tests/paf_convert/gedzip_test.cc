// GEDZIP archives: gedcom.ged found among the media files, stored or deflated; archives that
// hold no gedcom.ged, damaged ones and ones that unpack too far are refused.

#include "paf_convert/gedzip.h"

#include <gtest/gtest.h>

#include "paf_convert/conversion_report.h"
#include "tests/support/temp_dir.h"
#include "tests/support/zip_writer.h"

namespace {

using test_support::ZipEntry;

const std::string kGedcom = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n";

std::string archive(const std::vector<ZipEntry>& entries) {
  const test_support::TempDir temp;
  test_support::write_zip(temp / "a.gdz", entries);
  return test_support::read_file(temp / "a.gdz");
}

// The message of the ConversionError that reading `bytes` throws, or "" when none is thrown.
std::string refusal(const std::string& bytes, std::size_t limit = 1 << 20) {
  try {
    paf_convert::gedcom_from_gedzip(bytes, limit);
  } catch (const paf_convert::ConversionError& error) {
    return error.what();
  }
  return "";
}

TEST(Gedzip, TheGedcomFileIsFoundStoredOrDeflatedAmongTheMedia) {
  const std::string photo(5000, '\xFF');
  for (const bool deflated : {true, false}) {
    SCOPED_TRACE(deflated);
    const std::string bytes = archive({{"media/photo.jpg", photo, false},
                                       {"gedcom.ged", kGedcom, deflated},
                                       {"media/notes.txt", "x", true}});
    EXPECT_TRUE(paf_convert::is_zip_archive(bytes));
    EXPECT_EQ(paf_convert::gedcom_from_gedzip(bytes, 1 << 20), kGedcom);
  }
}

TEST(Gedzip, ArchivesThatGiveNoGedcomFileAreRefused) {
  const std::string without = archive({{"GEDCOM.GED", kGedcom}, {"media/a.jpg", "x"}});
  EXPECT_NE(refusal(without).find("holds no gedcom.ged"), std::string::npos) << refusal(without);
  const std::string nested = archive({{"family/gedcom.ged", kGedcom}});
  EXPECT_NE(refusal(nested).find("holds no gedcom.ged"), std::string::npos);
  // Cut short: the central directory at the end is missing.
  const std::string whole = archive({{"gedcom.ged", kGedcom}});
  EXPECT_EQ(refusal(whole.substr(0, whole.size() - 30)).rfind("cannot read the ZIP archive", 0),
            0u);
  // A deflated gedcom.ged that unpacks past the limit (as a "zip bomb" does) stops there.
  const std::string large = archive({{"gedcom.ged", std::string(200000, '0')}});
  EXPECT_LT(large.size(), 5000u);
  EXPECT_NE(refusal(large, 100000).find("unpacks to more than 100000 bytes"), std::string::npos);
  EXPECT_EQ(refusal(large, 200000), "");
}

TEST(Gedzip, AZipArchiveIsToldByItsFirstBytes) {
  struct Case {
    std::string bytes;
    bool zip;
  };
  const std::vector<Case> cases = {
      {archive({{"gedcom.ged", kGedcom}}), true},
      {std::string("PK\x05\x06", 4) + std::string(18, '\0'), true},  // an archive of no entries
      {kGedcom, false},
      {"PK", false},
      {"", false},
      {"\xEF\xBB\xBF"
       "0 HEAD\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 4));
    EXPECT_EQ(paf_convert::is_zip_archive(c.bytes), c.zip);
  }
}

}  // namespace
