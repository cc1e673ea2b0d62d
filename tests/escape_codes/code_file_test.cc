// Writing a printer-code file whole: failures leave the old file and no temporary behind.

#include "escape_codes/code_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/error_stop.h"
#include "tests/support/temp_dir.h"

namespace escape_codes {
namespace {

namespace fs = std::filesystem;

// Runs write_code_file against a fresh temporary directory and checks what is left on disk
// afterwards. Three tests provoke a failure, turn the resulting ErrorStop into text through
// stop_message, then compare the message, the old content where there was a file, and the full set
// of names, so a stray temporary would show up. The last two let the write succeed and look at
// permission bits.
class CodeFile : public testing::Test {
 protected:
  // The message of the stop that `write` ends with; empty when it does not stop.
  template <typename Write>
  std::string stop_message(Write write) {
    // Only ErrorStop is turned into text; another exception type passes through and fails the
    // test.
    try {
      write();
    } catch (const platform::ErrorStop& stop) {
      return stop.what();
    }
    return {};
  }

  test_support::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

TEST_F(CodeFile, ADiskThatFillsUpMidwayKeepsTheOldFile) {
  temp_.write("escgen.zeb", "old bytes");
  // A limit on the file size makes the fifth byte fail as on a full disk.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process; ignored, it lets the write fail with EFBIG, whose text is
  // the "File too large" expected below.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Lowering just the soft limit lets an unprivileged process raise it again afterwards.
  small.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string message =
      stop_message([&] { write_code_file(dir_, "escgen.zeb", "\x1b\x0f\x1b\x30\x1b\x40"); });
  // The limit covers the whole process, so it is lifted before the checks, which may themselves
  // write output.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_NE(message.find("escgen.zeb"), std::string::npos) << message;
  EXPECT_NE(message.find("File too large"), std::string::npos) << message;
  EXPECT_EQ(temp_.read("escgen.zeb"), "old bytes");
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"escgen.zeb"}));
}

TEST_F(CodeFile, ANameTakenByADirectoryStopsAndLeavesNoTemporary) {
  fs::create_directory(dir_ / "RESET.ZEB");
  // The name differs from the directory's in case alone, yet the message must show the spelling on
  // disk.
  const std::string message = stop_message([&] { write_code_file(dir_, "reset.zeb", "\x1b\x40"); });
  EXPECT_NE(message.find("RESET.ZEB"), std::string::npos) << message;
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"RESET.ZEB"}));
  EXPECT_TRUE(fs::is_directory(dir_ / "RESET.ZEB"));
}

TEST_F(CodeFile, AWriteProtectedFileIsNotReplaced) {
  temp_.write("ESCGEN.ZEB", "old bytes");
  fs::permissions(dir_ / "ESCGEN.ZEB", fs::perms::owner_read);
  // A user such as root can write despite the read-only mode, so the refusal could not be
  // provoked.
  if (access((dir_ / "ESCGEN.ZEB").c_str(), W_OK) == 0) {
    GTEST_SKIP() << "permissions do not bind this user";
  }
  const std::string message =
      stop_message([&] { write_code_file(dir_, "escgen.zeb", "\x1b\x0f"); });
  EXPECT_NE(message.find("ESCGEN.ZEB"), std::string::npos) << message;
  EXPECT_EQ(temp_.read("ESCGEN.ZEB"), "old bytes");
  EXPECT_EQ(temp_.names(), (std::set<std::string>{"ESCGEN.ZEB"}));
}

TEST_F(CodeFile, AReplacedFileKeepsItsPermissions) {
  temp_.write("escgen.zeb", "old bytes");
  fs::permissions(dir_ / "escgen.zeb", fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::others_read);
  write_code_file(dir_, "escgen.zeb", "\x1b");
  EXPECT_EQ(temp_.read("escgen.zeb"), "\x1b");
  EXPECT_EQ(fs::status(dir_ / "escgen.zeb").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
}

TEST_F(CodeFile, ANewFileGetsTheUsualPermissionsOfTheUmask) {
  // The umask is process-wide, so it is fixed for the call and then put back: 0666 without 022
  // gives 0644.
  const mode_t mask = umask(022);
  write_code_file(dir_, "reset.zeb", "\x1b\x40");
  umask(mask);
  struct stat status {};
  ASSERT_EQ(stat((dir_ / "reset.zeb").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace escape_codes
