/*
 * Checks how the two-line option file is split, read and written. The splitting and the replacing
 * of control bytes are tested on plain strings, the rest on a ZEB.CFG in a temporary directory
 * made for each test. Reading has three outcomes: the content, nothing when the file is missing or
 * has fewer than two lines, and platform::ErrorStop when it is there but cannot be read. Writing
 * either replaces the whole file or stops with the old one intact, and the tests look at the
 * directory as well as at the file to prove it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "card_printer/option_file.h"
#include "platform/error_stop.h"
#include "tests/support/failing_writes.h"
#include "tests/zeb/zeb_test_rig.h"

namespace {

using namespace std::string_literals;

// Shared by two tests. In the one on control bytes, lines[0] is the option string and lines[1] the
// replacement characters.
struct LinesCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(ZebOptionFileLines, CarriageReturnOrLineFeedEndsALine) {
  // In "abc\r\r\n" the first CR ends "abc" and the CR LF after it ends an empty line. A line end
  // at the very end starts no further line, and text without one still counts as a line. The case
  // with zero bytes needs the s suffix, since a plain literal would be cut at the first zero.
  const std::vector<LinesCase> cases = {
      {"", {}},
      {"\r\n", {""}},
      {"abc", {"abc"}},
      {"abc\r\n", {"abc"}},
      {"abc\r", {"abc"}},
      {"abc\r\ndef\r\n", {"abc", "def"}},
      {"abc\rdef", {"abc", "def"}},
      {"abc\r\n\r\n", {"abc", ""}},
      {"abc\r\r\n", {"abc", ""}},
      {"abc\ndef\n", {"abc", "def"}},        // a line feed alone ends a line too
      {"abc\r\n\ndef", {"abc", "", "def"}},  // CR LF is one line end, LF another
      {"abc\n\r\ndef", {"abc", "", "def"}},
      {"a\0b\0\r\n,\0,'\r\n"s, {"ab", ",,'"}},       // zero bytes are dropped
      {" ,, a b ,\r\n  \r\n", {" ,, a b ,", "  "}},  // blanks and commas are kept
  };
  for (const LinesCase& c : cases) {
    EXPECT_EQ(card_printer::option_file_lines(c.bytes), c.lines) << testing::PrintToString(c.bytes);
  }
}

TEST(ZebOptionFileLines, NoLengthLimit) {
  std::string long_line(100000, 'W');
  auto lines = card_printer::option_file_lines(long_line + "\r\nx\r\n");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], long_line);
}

class ZebOptionFile : public testing::Test {
 protected:
  // Only a name: the file does not exist until a test creates it.
  std::filesystem::path path() const { return dir.path() / "ZEB.CFG"; }
  zeb_test::TempDir dir;
};

TEST_F(ZebOptionFile, ReadsBothLines) {
  zeb_test::write_file(path(), "<C:\\PAF> WNFY\r\n,,'''-, \r\n");
  auto content = card_printer::read_option_file(path());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->option_string, "<C:\\PAF> WNFY");
  // The trailing blank must survive the reading, as it is the eighth character.
  EXPECT_EQ(content->replacement_characters, ",,'''-, ");
}

TEST_F(ZebOptionFile, MissingEmptyOrOneLineFileGivesNothing) {
  EXPECT_FALSE(card_printer::read_option_file(path()));
  // Two lines are needed, so a lone option string gives nothing whether it ends with CR LF, LF or
  // no line end.
  for (std::string bytes : {""s, "<C:\\PAF> WN\r\n"s, "<C:\\PAF> WN"s, "<C:\\PAF> WN\n"s}) {
    zeb_test::write_file(path(), bytes);
    EXPECT_FALSE(card_printer::read_option_file(path())) << testing::PrintToString(bytes);
  }
}

// A file that is there but cannot be read is said so before the dialogue, not treated as
// missing (the user would answer every question and then be told it cannot be written).
TEST_F(ZebOptionFile, AFileThatCannotBeReadStopsNamingTheFileAndTheReason) {
  struct Case {
    const char* name;
    // Puts something at the path that exists but is no readable option file.
    std::function<void(const std::filesystem::path&)> make;
    // The end of the message, after the file name and a colon.
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"directory", [](auto& p) { std::filesystem::create_directory(p); }, "Is a directory"},
      // Judged on the open descriptor, never read: a FIFO would wait for a writer for ever.
      {"symlink to a device that never ends",
       [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "Not a regular file"},
      {"FIFO", [](auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "Not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, since creating over it would fail. A symlink is removed
    // itself, not the device it points to.
    std::filesystem::remove_all(path());
    c.make(path());
    try {
      card_printer::read_option_file(path());
      // Unlike FAIL, this does not return from the test, so the remaining cases still run.
      ADD_FAILURE() << "no stop";
    } catch (const platform::ErrorStop& stop) {
      EXPECT_EQ(std::string(stop.what()), "Cannot read " + path().string() + ": " + c.reason);
    }
  }
}

// The user's own file is read whatever its size.
TEST_F(ZebOptionFile, ALargeFileIsRead) {
  const std::string long_path = "<" + std::string(100 * 1024, 'P') + ">";
  zeb_test::write_file(path(), long_path + "\r\n,,'''-, \r\n");
  auto content = card_printer::read_option_file(path());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->option_string, long_path);
}

// A form feed or an escape among the replacement characters would reach the printer in every
// frame of a card.
TEST(ZebOptionFileContent, ControlBytesAmongTheReplacementCharactersReadAsBlanks) {
  // Each control byte, delete included, turns into one blank, so the characters after it keep
  // their positions. Bytes from 0x80 up are left alone.
  const std::vector<LinesCase> cases = {
      {"<X>\r\n\f\f'''-, \r\n", {"<X>", "  '''-, "}},
      {"<X>\r\n\x1b\x01\x1f\x7f'-,\v\t\r\n", {"<X>", "    '-,  "}},
      {"<X>\r\n\x80\xff~ !''-,\r\n", {"<X>", "\x80\xff~ !''-,"}},  // printable bytes stay
  };
  for (const LinesCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const auto content = card_printer::option_file_content(c.bytes);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->option_string, c.lines[0]);
    EXPECT_EQ(content->replacement_characters, c.lines[1]);
  }
}

TEST_F(ZebOptionFile, WrittenBytesAreTheTwoLinesWithCrLf) {
  card_printer::write_option_file(path(), "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16", ",,'''-, ");
  EXPECT_EQ(zeb_test::read_file(path()), "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16\r\n,,'''-, \r\n");
  // No temporary file of this name may stay beside the finished one.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZEB.CFG.tmp"));

  auto content = card_printer::read_option_file(path());
  ASSERT_TRUE(content);
  EXPECT_EQ(content->option_string, "<C:\\PAF\\DATA> WYFNGNP1L32O 0A16");
  EXPECT_EQ(content->replacement_characters, ",,'''-, ");
}

TEST_F(ZebOptionFile, ReplacesAnOlderFile) {
  // Longer than the new content, so any old bytes left behind would show in the comparison.
  zeb_test::write_file(path(), "old line one that is longer\r\nold line two\r\n");
  card_printer::write_option_file(path(), "<X> WN", "abcdefgh");
  EXPECT_EQ(zeb_test::read_file(path()), "<X> WN\r\nabcdefgh\r\n");
}

TEST_F(ZebOptionFile, FailedWriteStopsNamingTheFileAndKeepsTheOldOne) {
  zeb_test::write_file(path(), "old\r\nfile\r\n");
  try {
    // Lives only inside the try block. It is gone before the handler runs, so the checks below
    // work with normal writes.
    const test_support::FailingWrites full_disk;
    card_printer::write_option_file(path(), "<X> WN", ",,'''-, ");
    FAIL() << "no stop";
  } catch (const platform::ErrorStop& stop) {
    EXPECT_EQ(std::string(stop.what()), "Cannot write " + path().string() + ": File too large");
  }
  EXPECT_EQ(zeb_test::read_file(path()), "old\r\nfile\r\n");
  // The old file is the only entry, so no temporary file is left under any name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST_F(ZebOptionFile, AWriteProtectedFileIsNotReplaced) {
  zeb_test::write_file(path(), "old\r\nfile\r\n");
  std::filesystem::permissions(path(), std::filesystem::perms::owner_read);
  // Some users, such as root, may write in spite of the permission bits, and the test would then
  // prove nothing.
  if (access(path().c_str(), W_OK) == 0) GTEST_SKIP() << "permissions do not bind this user";
  try {
    card_printer::write_option_file(path(), "<X> WN", ",,'''-, ");
    FAIL() << "no stop";
  } catch (const platform::ErrorStop& stop) {
    std::string message = stop.what();
    EXPECT_NE(message.find("ZEB.CFG"), std::string::npos) << message;
  }
  // Renaming a new file over this one would need write permission only for the directory, so the
  // protection of the file itself has to be respected separately.
  EXPECT_EQ(zeb_test::read_file(path()), "old\r\nfile\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ZEB.CFG.tmp"));
}

TEST_F(ZebOptionFile, AReplacedFileKeepsItsPermissions) {
  namespace fs = std::filesystem;
  zeb_test::write_file(path(), "old\r\nfile\r\n");
  // Narrower than what a new file gets under a common umask, so a replacement that took the
  // default permissions would be noticed.
  const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path(), kept);
  card_printer::write_option_file(path(), "<X> WN", ",,'''-, ");
  EXPECT_EQ(zeb_test::read_file(path()), "<X> WN\r\n,,'''-, \r\n");
  EXPECT_EQ(fs::status(path()).permissions(), kept);
}

// A symlink planted where a temporary file of a fixed name would go is never written through.
TEST_F(ZebOptionFile, ASymlinkBesideTheFileIsNotFollowed) {
  const std::filesystem::path victim = dir.path() / "victim";
  zeb_test::write_file(victim, "precious");
  // Writing through this link would overwrite `victim`.
  std::filesystem::create_symlink(victim, dir.path() / "ZEB.CFG.tmp");
  card_printer::write_option_file(path(), "<X> WN", ",,'''-, ");
  EXPECT_EQ(zeb_test::read_file(victim), "precious");
  // If the link itself had been moved into place, the option file would now be a symlink to
  // `victim`.
  EXPECT_FALSE(std::filesystem::is_symlink(path()));
  EXPECT_EQ(zeb_test::read_file(path()), "<X> WN\r\n,,'''-, \r\n");
}

TEST_F(ZebOptionFile, MissingDirectoryStops) {
  // The directory is not created on the way; the write stops with the same type of error as other
  // failed writes.
  EXPECT_THROW(
      card_printer::write_option_file(dir.path() / "no-such-dir" / "ZEB.CFG", "<X>", "12345678"),
      platform::ErrorStop);
}

}  // namespace
