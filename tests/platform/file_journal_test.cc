// A set of files replaced as a whole: a new directory, an existing one, failures, spellings and
// modes, and the journal that a program stopped at any step leaves for the next one to end.

#include "platform/file_journal.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/platform/file_test_fixture.h"
#include "tests/support/file_step_control.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::FileStep;
using platform::FileStepKind;

class FileJournal : public platform_test::FileTest {};

TEST_F(FileJournal, ASetAppearsAsANewDirectoryWhole) {
  platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}});
  EXPECT_EQ(dir_.read("db/a"), "1");
  EXPECT_EQ(dir_.read("db/b"), "2");
  EXPECT_EQ(names(), std::set<std::string>{"db"});
}

TEST_F(FileJournal, ASetReplacesItsFilesAndLeavesTheRestOfTheDirectory) {
  dir_.write("db/A", "old a");  // another letter case: replaced, and the old spelling goes
  dir_.write("db/b", "old b");
  dir_.write("db/mine", "mine");
  fs::permissions(path("db/b"), fs::perms::owner_read | fs::perms::owner_write);
  platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  EXPECT_EQ(dir_.read("db/a"), "1");
  EXPECT_EQ(dir_.read("db/b"), "2");
  EXPECT_EQ(dir_.read("db/c"), "3");
  EXPECT_EQ(dir_.read("db/mine"), "mine");
  EXPECT_FALSE(fs::exists(path("db/A")));
  EXPECT_EQ(fs::status(path("db/b")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(path("db")), {}), 4);
}

// One file of the set that cannot be replaced: the others keep their old content.
TEST_F(FileJournal, ASetIsReplacedWholeOrNotAtAll) {
  dir_.write("db/a", "old a");
  dir_.write("db/b", "old b");
  dir_.write("db/c/inside", "a directory where a file should be");
  const FileError e = error_of([&] {
    platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  });
  EXPECT_EQ(e.step(), FileStep::kReplace);
  EXPECT_EQ(e.path(), path("db/c"));
  EXPECT_EQ(dir_.read("db/a"), "old a");
  EXPECT_EQ(dir_.read("db/b"), "old b");
  EXPECT_EQ(std::distance(fs::directory_iterator(path("db")), {}), 3);
}

// The rename of the last file fails after the first two are in place (an immutable file, for
// root too): the first two get their old content back.
TEST_F(FileJournal, ARenameThatFailsPutsBackTheFilesAlreadyReplaced) {
  dir_.write("db/a", "old a");
  dir_.write("db/b", "old b");
  dir_.write("db/c", "old c");
  const std::string chattr = "chattr +i " + path("db/c").string() + " 2>/dev/null";
  if (std::system(chattr.c_str()) != 0) GTEST_SKIP() << "chattr +i is not available here";
  struct Unprotect {
    fs::path file;
    ~Unprotect() { std::system(("chattr -i " + file.string()).c_str()); }
  } unprotect{path("db/c")};
  const FileError e = error_of([&] {
    platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  });
  EXPECT_EQ(e.step(), FileStep::kReplace);
  EXPECT_EQ(dir_.read("db/a"), "old a");
  EXPECT_EQ(dir_.read("db/b"), "old b");
  EXPECT_EQ(dir_.read("db/c"), "old c");
  EXPECT_EQ(std::distance(fs::directory_iterator(path("db")), {}), 3);
}

// The old file keeps its permission bits exactly, whatever the umask (664 stays 664); a new
// one gets 0666 less the umask.
TEST_F(FileJournal, ReplacedFilesKeepTheirModesWhateverTheUmask) {
  dir_.write("db/a", "old a");
  dir_.write("db/B", "old b");
  fs::permissions(path("db/a"), fs::perms(0664));
  fs::permissions(path("db/B"), fs::perms(0640));
  const mode_t old_mask = ::umask(077);
  platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}, {"c", "3"}});
  ::umask(old_mask);
  EXPECT_EQ(fs::status(path("db/a")).permissions(), fs::perms(0664));
  EXPECT_EQ(fs::status(path("db/b")).permissions(), fs::perms(0640));
  EXPECT_EQ(fs::status(path("db/c")).permissions(), fs::perms(0600));
}

// A database copied from DOS, or one a stopped program left with two spellings of a name:
// afterwards each name has exactly one spelling, with the new content.
TEST_F(FileJournal, EveryOtherSpellingOfANameIsGoneAfterwards) {
  const std::vector<std::vector<std::string>> cases = {
      {"INDIV2.DAT"}, {"INDIV2.DAT", "Indiv2.dat"}, {"indiv2.dat", "INDIV2.DAT"}};
  for (const auto& spellings : cases) {
    SCOPED_TRACE(spellings.size());
    fs::remove_all(path("db"));
    for (const std::string& s : spellings) dir_.write("db/" + s, "old " + s);
    platform::replace_files_together(path("db"), {{"indiv2.dat", "new"}});
    EXPECT_EQ(names("db"), std::set<std::string>{"indiv2.dat"});
    EXPECT_EQ(dir_.read("db/indiv2.dat"), "new");
  }
}

struct StopCase {
  const char* name;
  test_support::StepTarget step;
  bool capitals;  // the old files are spelt INDIV2.DAT etc.
  platform::JournalOutcome outcome;
};

// A program killed at each step of a replacement: the next program ends the journal, and the
// set is wholly the old one (stopped before the marker) or wholly the new one, each name with
// one spelling.
TEST_F(FileJournal, AStopAtAnyStepIsEndedWholeByTheNextProgram) {
  using platform::JournalOutcome;
  const StopCase cases[] = {
      {"at the marker", {FileStepKind::kMarker, 0}, false, JournalOutcome::kRolledBack},
      {"at the first rename", {FileStepKind::kRename, 1}, false, JournalOutcome::kFinished},
      {"at the second rename", {FileStepKind::kRename, 2}, false, JournalOutcome::kFinished},
      {"at the third rename", {FileStepKind::kRename, 3}, false, JournalOutcome::kFinished},
      {"capitals, at the marker", {FileStepKind::kMarker, 0}, true, JournalOutcome::kRolledBack},
      {"capitals, at the second rename",
       {FileStepKind::kRename, 2},
       true,
       JournalOutcome::kFinished},
      {"capitals, at the third rename",
       {FileStepKind::kRename, 3},
       true,
       JournalOutcome::kFinished},
      {"capitals, at the removal of a spelling",
       {FileStepKind::kRemoveSpelling, 0},
       true,
       JournalOutcome::kFinished},
  };
  const std::vector<std::string> lower = {"indiv2.dat", "name2.dat", "marr2.dat"};
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(path("db"));
    std::vector<std::string> old_names;
    for (const std::string& name : lower) {
      std::string spelling = name;
      if (c.capitals) {
        for (char& ch : spelling) ch = static_cast<char>(std::toupper(ch));
      }
      old_names.push_back(spelling);
      dir_.write("db/" + spelling, "old " + name);
    }
    const int status = test_support::run_killed_at(c.step, [&] {
      platform::replace_files_together(
          path("db"), {{lower[0], "new 0"}, {lower[1], "new 1"}, {lower[2], "new 2"}});
      return 0;
    });
    ASSERT_EQ(status, 128 + SIGKILL) << "the step was never reached";
    EXPECT_TRUE(platform::has_stale_file_journal(path("db")));

    EXPECT_EQ(platform::recover_file_journals(path("db")),
              std::vector<platform::JournalOutcome>{c.outcome});
    const bool finished = c.outcome == platform::JournalOutcome::kFinished;
    const std::vector<std::string>& expected_names = finished ? lower : old_names;
    EXPECT_EQ(names("db"), std::set<std::string>(expected_names.begin(), expected_names.end()));
    for (std::size_t i = 0; i < lower.size(); ++i) {
      EXPECT_EQ(dir_.read("db/" + expected_names[i]),
                finished ? "new " + std::to_string(i) : "old " + lower[i]);
    }
    EXPECT_FALSE(platform::has_stale_file_journal(path("db")));
  }
}

// The journal of a program at work is its own: another program leaves it alone.
TEST_F(FileJournal, TheJournalOfALiveProgramIsLeftAlone) {
  dir_.write("db/a", "old a");
  dir_.write("db/b", "old b");
  test_support::PausedChild writer({FileStepKind::kRename, 2}, [&] {
    platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}});
    return 0;
  });
  ASSERT_TRUE(writer.wait_until_paused());
  EXPECT_FALSE(platform::has_stale_file_journal(path("db")));
  EXPECT_TRUE(platform::recover_file_journals(path("db")).empty());
  writer.resume();
  EXPECT_EQ(writer.wait(), 0);
  EXPECT_EQ(dir_.read("db/a"), "1");
  EXPECT_EQ(dir_.read("db/b"), "2");
  EXPECT_EQ(names("db"), (std::set<std::string>{"a", "b"}));
}

// The lock of a reader ends what a stopped writer left before the reader reads, and says so.
TEST_F(FileJournal, LockingTheDirectoryEndsAStoppedReplacementAndSaysSo) {
  struct Case {
    test_support::StepTarget step;
    std::string said;
    std::string a;
  };
  const Case cases[] = {
      {{FileStepKind::kRename, 2},
       "finished replacing the files of " + path("db").string() +
           ", which a stopped program had left half done",
       "1"},
      {{FileStepKind::kMarker, 0},
       "undid an unfinished replacement of the files of " + path("db").string() +
           " that a stopped program had left: the old files stay",
       "old a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    fs::remove_all(path("db"));
    dir_.write("db/a", "old a");
    dir_.write("db/b", "old b");
    ASSERT_EQ(test_support::run_killed_at(
                  c.step,
                  [&] {
                    platform::replace_files_together(path("db"), {{"a", "1"}, {"b", "2"}});
                    return 0;
                  }),
              128 + SIGKILL);
    std::vector<std::string> said;
    platform::RecoveryNotices notices;
    notices.recovered = [&](const std::string& text) { said.push_back(text); };
    const platform::DirectoryLock lock =
        platform::lock_and_recover(path("db"), platform::LockMode::kShared, notices);
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(said, std::vector<std::string>{c.said});
    EXPECT_EQ(dir_.read("db/a"), c.a);
    EXPECT_EQ(names("db"), (std::set<std::string>{"a", "b"}));
  }
}

// A stopped program's half-filled new directory is removed by the next one that makes it.
TEST_F(FileJournal, ANewDirectoryThatAStoppedProgramLeftHalfMadeIsRemovedNextTime) {
  ASSERT_EQ(
      test_support::run_killed_at({FileStepKind::kRename, 1},
                                  [&] {
                                    platform::replace_files_together(path("db"), {{"a", "1"}});
                                    return 0;
                                  }),
      128 + SIGKILL);
  EXPECT_EQ(names().size(), 1u);  // the half-made directory
  EXPECT_FALSE(fs::exists(path("db")));
  platform::replace_files_together(path("db"), {{"a", "2"}});
  EXPECT_EQ(names(), std::set<std::string>{"db"});
  EXPECT_EQ(dir_.read("db/a"), "2");
}

// Another program made the directory meanwhile: it is not replaced.
TEST_F(FileJournal, ANewDirectoryNeverReplacesOneMadeMeanwhile) {
  test_support::PausedChild maker({FileStepKind::kRename, 1}, [&] {
    try {
      platform::replace_files_together(path("db"), {{"a", "late"}});
      return 0;
    } catch (const FileError& error) {
      return error.step() == FileStep::kRefused ? 3 : 4;
    }
  });
  ASSERT_TRUE(maker.wait_until_paused());
  platform::replace_files_together(path("db"), {{"a", "first"}});
  maker.resume();
  EXPECT_EQ(maker.wait(), 3);
  EXPECT_EQ(dir_.read("db/a"), "first");
  EXPECT_EQ(names(), std::set<std::string>{"db"});
}

}  // namespace
