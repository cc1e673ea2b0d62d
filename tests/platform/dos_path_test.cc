/*
 * Turns DOS paths into real ones by matching each part against the names on disk, over a small
 * tree made afresh for each test. A missing part is no error when a path is resolved, while
 * existing_directory gives no value for it. The tree needs a file system that tells letter case
 * apart.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class DosPathTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_.write("Paf/Data/Indiv2.dat", "x");
    dir_.write("Paf/Data/name2.DAT", "x");
    // Both spellings exist at once, so byte order decides for same.txt: A (0x41) comes before a
    // (0x61), which picks SAME.TXT.
    dir_.write("exact/Same.txt", "1");
    dir_.write("exact/SAME.TXT", "2");
    fs::create_directories(dir_.path() / "empty");
  }
  test_support::TempDir dir_;
};

TEST_F(DosPathTest, ResolvesRelativePaths) {
  const fs::path& top = dir_.path();
  struct Case {
    const char* dos;
    fs::path expected;
  };
  const Case cases[] = {
      {"PAF\\DATA\\INDIV2.DAT", top / "Paf/Data/Indiv2.dat"},
      {"paf/data/indiv2.dat", top / "Paf/Data/Indiv2.dat"},
      {"C:PAF\\DATA\\NAME2.DAT", top / "Paf/Data/name2.DAT"},
      {"PAF\\\\DATA\\", top / "Paf/Data"},
      {"PAF\\DATA\\MARR2.DAT", top / "Paf/Data/MARR2.DAT"},  // missing: kept as written
      {"PAF\\NEW\\INDIV2.DAT", top / "Paf/NEW/INDIV2.DAT"},  // the rest after a miss too
      {"exact\\SAME.TXT", top / "exact/SAME.TXT"},           // an exact match wins
      {"exact\\Same.txt", top / "exact/Same.txt"},
      {"exact\\same.txt", top / "exact/SAME.TXT"},  // else the first in byte order
      {"", top},
  };
  for (const Case& c : cases) EXPECT_EQ(resolve_dos_path(c.dos, top), c.expected) << c.dos;
}

TEST_F(DosPathTest, LeadingSeparatorIsAbsolute) {
  EXPECT_EQ(resolve_dos_path("\\indiv2.dat", dir_.path()), fs::path("/indiv2.dat"));
  // Only the parent is checked, since the last part may come out as TMP or as tmp, depending on
  // what the machine has at its root.
  EXPECT_EQ(resolve_dos_path("C:\\TMP", dir_.path()).parent_path(), fs::path("/"));
  std::string absolute = dir_.path().string();  // the temporary directory, in upper case
  for (char& c : absolute) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The base is a made-up directory, so the right answer shows that an absolute path makes no use
  // of it.
  fs::path resolved = resolve_dos_path("D:" + absolute + "\\PAF\\DATA", "/nowhere");
  EXPECT_EQ(resolved, dir_.path() / "Paf/Data");
}

TEST_F(DosPathTest, ExistingDirectory) {
  EXPECT_EQ(existing_directory("PAF\\DATA", dir_.path()), dir_.path() / "Paf/Data");
  EXPECT_EQ(existing_directory("EMPTY", dir_.path()), dir_.path() / "empty");
  EXPECT_EQ(existing_directory("", dir_.path()), dir_.path());
  EXPECT_FALSE(existing_directory("PAF\\NONE", dir_.path()).has_value());
  // A file is there under this name, but only a directory counts.
  EXPECT_FALSE(existing_directory("PAF\\DATA\\INDIV2.DAT", dir_.path()).has_value());
}

TEST_F(DosPathTest, FindInDirectory) {
  fs::path data = dir_.path() / "Paf/Data";
  EXPECT_EQ(find_in_directory(data, "INDIV2.DAT"), data / "Indiv2.dat");
  EXPECT_EQ(find_in_directory(data, "marr2.dat"), data / "marr2.dat");
  EXPECT_EQ(find_in_directory(dir_.path() / "missing", "x.dat"), dir_.path() / "missing/x.dat");
}

}  // namespace
}  // namespace platform
