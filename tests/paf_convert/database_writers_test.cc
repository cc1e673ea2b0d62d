// paf-gedcom against other programs and faults: two programs at one database (one waits for the
// other), a program stopped at every step of an import (the next one to open the database finds
// it whole), races for a name without --force, files that are no GEDCOM or data file, and the
// smaller promises (kept modes, short quotes, the user's paths in messages). Each program runs
// in a child process of its own, stopped or paused where the test says (a hook of
// platform/files).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "paf_convert/paf_gedcom_command.h"
#include "paf_convert_test_support.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "tests/support/failing_writes.h"
#include "tests/support/file_step_control.h"

namespace {

namespace fs = std::filesystem;
using namespace paf_convert_test;
using namespace std::chrono_literals;
using platform::FileStepKind;
using test_support::StepTarget;

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome run_command(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = paf_convert::run_paf_gedcom(args, out, err);
  return {status, out.str(), err.str()};
}

// Two families that tell their databases apart: every file differs in content and length.
std::string family_gedcom(const std::string& surname, int people) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Person" + std::to_string(i) + " /" +
            surname + "/\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
            std::to_string(1800 + i) + "\n2 PLAC " + surname + "ville\n";
    if (i <= 2) text += "1 FAMS @F1@\n";
  }
  text += "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
  for (int i = 3; i <= people; ++i) text += "1 CHIL @I" + std::to_string(i) + "@\n";
  return text + "0 TRLR\n";
}

class DatabaseWriters : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    scratch_ = scratch_directory(std::string("writers_") + info->name());
    for (const auto& [name, surname, people] :
         {std::tuple{"A", "Alder", 3}, std::tuple{"B", "Birch", 6}}) {
      const std::string text = family_gedcom(surname, people);
      write_file(ged(name), text);
      const auto imported = import_text(text);
      files_[name] = {imported.database.individual_bytes(), imported.database.name_bytes(),
                      imported.database.marriage_bytes()};
    }
  }
  void TearDown() override { fs::remove_all(scratch_); }

  std::string ged(const std::string& name) const { return (scratch_ / (name + ".ged")).string(); }
  fs::path db() const { return scratch_ / "db"; }

  // Which import the three files of `dir` come from: "A", "B", or "mixed" (also for a name
  // spelt twice, or a file missing).
  std::string which_import(const fs::path& dir) const {
    const char* names[] = {"indiv2.dat", "name2.dat", "marr2.dat"};
    std::array<std::string, 3> now;
    for (int i = 0; i < 3; ++i) {
      const auto spellings = platform::find_dos_spellings(dir, names[i]);
      if (spellings.size() != 1) return "mixed";
      now[i] = read_file(dir / spellings[0]);
    }
    for (const auto& [name, bytes] : files_) {
      if (bytes == now) return name;
    }
    return "mixed";
  }
  void import_into_db(const std::string& name) {
    ASSERT_EQ(run_command({"import", ged(name), db().string(), "--force"}).status, 0);
  }
  // Runs a command in a child: its status; its standard error in `err_file`.
  std::function<int()> command(std::vector<std::string> args, fs::path err_file = {},
                               bool stop_handlers = false) {
    return [args, err_file, stop_handlers] {
      std::optional<platform::InterruptHandlers> handlers;
      if (stop_handlers) handlers.emplace();
      const Outcome r = run_command(args);
      if (!err_file.empty()) write_file(err_file, r.err + r.out);
      return r.status;
    };
  }

  fs::path scratch_;
  std::map<std::string, std::array<std::string, 3>> files_;
};

// While one import is between its renames, a second program at the same database waits for it
// (saying so once), and then sees the first import's database whole.
TEST_F(DatabaseWriters, ASecondProgramWaitsForTheImportAtWork) {
  struct Case {
    const char* name;
    std::vector<std::string> second;  // "DB", "B.ged", "OUT" stand for the paths
    int status;
    std::string database;  // which import the database is afterwards
    std::string said;      // part of the second program's output
  };
  const Case cases[] = {
      {"another import --force",
       {"import", "B.ged", "DB", "--force"},
       0,
       "B",
       "waiting for another program that is writing"},
      {"another import without --force", {"import", "B.ged", "DB"}, 1, "A", "is not empty"},
      {"an index", {"index", "DB"}, 0, "A", "ALDER, Person1"},
      {"an export", {"export", "DB", "OUT"}, 0, "A", "waiting for another program that is writing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(db());
    fs::create_directories(db());
    fs::remove(scratch_ / "out.ged");
    std::vector<std::string> second;
    for (const std::string& a : c.second) {
      second.push_back(a == "DB"      ? db().string()
                       : a == "OUT"   ? (scratch_ / "out.ged").string()
                       : a == "B.ged" ? ged("B")
                                      : a);
    }
    test_support::PausedChild first({FileStepKind::kRename, 2},
                                    command({"import", ged("A"), db().string(), "--force"}));
    ASSERT_TRUE(first.wait_until_paused());
    const pid_t other = test_support::start_child(command(second, scratch_ / "second.err"));
    EXPECT_TRUE(test_support::still_running_after(other, 400ms)) << "it did not wait";
    first.resume();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(test_support::wait_child(other), c.status);
    const std::string said = read_file(scratch_ / "second.err");
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(which_import(db()), c.database);
    if (c.second[0] == "export") {
      const Outcome exported = run_command({"export", db().string(), "-"});
      std::string written = read_file(scratch_ / "out.ged");
      // The export's header carries the day; the records are the first import's.
      EXPECT_NE(written.find("/Alder/"), std::string::npos);
      EXPECT_EQ(written.find("/Birch/"), std::string::npos);
      EXPECT_EQ(written.size(), exported.out.size());
    }
  }
}

// Ctrl-C ends the wait for another program's lock at once, and changes nothing.
TEST_F(DatabaseWriters, CtrlCStopsTheWaitForTheLock) {
  import_into_db("B");
  test_support::PausedChild first({FileStepKind::kRename, 2},
                                  command({"import", ged("A"), db().string(), "--force"}));
  ASSERT_TRUE(first.wait_until_paused());
  const pid_t waiting = test_support::start_child(
      command({"import", ged("B"), db().string(), "--force"}, scratch_ / "second.err", true));
  ASSERT_TRUE(test_support::still_running_after(waiting, 300ms));
  ::kill(waiting, SIGINT);
  EXPECT_EQ(test_support::wait_child(waiting), 130);
  first.resume();
  EXPECT_EQ(first.wait(), 0);
  EXPECT_EQ(which_import(db()), "A");
}

// An import killed at each step that changes the database (and the journal's marker before
// them): the next program to open the database finds all three files of one import, each name
// spelt once, and says what it did. A database copied from DOS (INDIV2.DAT...) too.
TEST_F(DatabaseWriters, AnImportKilledAtAnyStepLeavesOneImportForTheNextOpen) {
  struct Case {
    const char* name;
    StepTarget step;
    bool capitals;
    std::string database;
    std::string said;
  };
  const Case cases[] = {
      {"at the marker", {FileStepKind::kMarker, 0}, false, "B", "undid an unfinished"},
      {"at rename 1", {FileStepKind::kRename, 1}, false, "A", "finished replacing"},
      {"at rename 2", {FileStepKind::kRename, 2}, false, "A", "finished replacing"},
      {"at rename 3", {FileStepKind::kRename, 3}, false, "A", "finished replacing"},
      {"DOS names, at the marker", {FileStepKind::kMarker, 0}, true, "B", "undid an unfinished"},
      {"DOS names, at rename 1", {FileStepKind::kRename, 1}, true, "A", "finished replacing"},
      {"DOS names, at rename 3", {FileStepKind::kRename, 3}, true, "A", "finished replacing"},
      {"DOS names, at the removal of the old spelling",
       {FileStepKind::kRemoveSpelling, 0},
       true,
       "A",
       "finished replacing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(db());
    import_into_db("B");
    if (c.capitals) {
      for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat"}) {
        std::string upper = name;
        for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
        fs::rename(db() / name, db() / upper);
      }
    }
    ASSERT_EQ(test_support::run_killed_at(c.step,
                                          command({"import", ged("A"), db().string(), "--force"})),
              128 + SIGKILL);
    const Outcome next = run_command({"index", db().string()});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_NE(next.err.find("paf-gedcom: " + c.said), std::string::npos) << next.err;
    EXPECT_EQ(which_import(db()), c.database);
    EXPECT_NE(next.out.find(c.database == "A" ? "ALDER" : "BIRCH"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(db()), {}), 3);
  }
}

// Two exports to one new file without --force: the second to put its file in place is refused,
// and the first one's file stays, whichever finished writing first.
TEST_F(DatabaseWriters, TwoExportsToOneNameGiveOneFileAndOneRefusal) {
  import_into_db("A");
  ASSERT_EQ(run_command({"import", ged("B"), (scratch_ / "dbB").string()}).status, 0);
  const fs::path out = scratch_ / "out.ged";
  test_support::PausedChild slow(
      {FileStepKind::kRename, 1},
      command({"export", db().string(), out.string()}, scratch_ / "slow.err"));
  ASSERT_TRUE(slow.wait_until_paused());
  EXPECT_EQ(run_command({"export", (scratch_ / "dbB").string(), out.string()}).status, 0);
  slow.resume();
  EXPECT_EQ(slow.wait(), 1);
  EXPECT_NE(read_file(scratch_ / "slow.err").find(out.string() + " exists; give --force"),
            std::string::npos);
  EXPECT_NE(read_file(out).find("/Birch/"), std::string::npos);
  for (const auto& e : fs::directory_iterator(scratch_)) {
    EXPECT_EQ(e.path().filename().string().find(".out.ged"), std::string::npos) << e.path();
  }
}

// A file that holds no individual and no family would replace a database with an empty one.
TEST_F(DatabaseWriters, AFileWithoutRecordsNeverReplacesADatabase) {
  import_into_db("A");
  for (const std::string text : {"0 HEAD\n0 TRLR\n", "0 HEAD\ngarbage\n",
                                 "0 HEAD\n1 CHAR UTF-8\n0 @N1@ NOTE hi\n0 TRLR\n"}) {
    SCOPED_TRACE(text);
    write_file(scratch_ / "empty.ged", text);
    const Outcome r =
        run_command({"import", (scratch_ / "empty.ged").string(), db().string(), "--force"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds no individuals or families"), std::string::npos) << r.err;
    EXPECT_EQ(which_import(db()), "A");
  }
}

// What is no GEDCOM file or no data file is judged by its type and size on the open file,
// before anything is read: a device never ends, a data file that is a FIFO would wait for
// ever, a sparse file of gigabytes would fill memory.
TEST_F(DatabaseWriters, FilesThatAreNoFilesToReadWholeAreRefusedUnread) {
  import_into_db("A");
  fs::create_symlink("/dev/zero", scratch_ / "zero.ged");
  write_file(scratch_ / "sparse.ged", "");
  fs::resize_file(scratch_ / "sparse.ged", std::uintmax_t{1536} << 20);
  fs::create_directories(scratch_ / "fifo_db");
  for (const char* name : {"name2.dat", "marr2.dat"}) write_file(scratch_ / "fifo_db" / name, "");
  ASSERT_EQ(::mkfifo((scratch_ / "fifo_db" / "INDIV2.DAT").c_str(), 0600), 0);
  fs::create_directories(scratch_ / "sparse_db");
  for (const char* name : {"indiv2.dat", "marr2.dat"})
    write_file(scratch_ / "sparse_db" / name, "");
  write_file(scratch_ / "sparse_db" / "name2.dat", "");
  fs::resize_file(scratch_ / "sparse_db" / "name2.dat", std::uintmax_t{1536} << 20);
  const std::string s = scratch_.string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"import", s + "/zero.ged", s + "/new"},
       "cannot read " + s + "/zero.ged: Not a regular file"},
      {{"import", s + "/sparse.ged", s + "/new"},
       "cannot read " + s +
           "/sparse.ged: larger than 536870912 bytes (the limit for a GEDCOM file)"},
      {{"import", s + "/sparse.ged", db().string(), "--force"}, "larger than 536870912 bytes"},
      {{"export", s + "/fifo_db", s + "/out.ged"},
       "cannot read " + s + "/fifo_db/INDIV2.DAT: Not a regular file"},
      {{"index", s + "/fifo_db"}, "cannot read " + s + "/fifo_db/INDIV2.DAT: Not a regular file"},
      {{"index", s + "/sparse_db"},
       "cannot read " + s + "/sparse_db/name2.dat: larger than 1376277 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto started = std::chrono::steady_clock::now();
    const Outcome r = run_command(c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_FALSE(fs::exists(scratch_ / "new"));
  EXPECT_FALSE(fs::exists(scratch_ / "out.ged"));
  EXPECT_EQ(which_import(db()), "A");
}

// A GEDCOM file may come through a named pipe, read as it comes; waiting for its writer, the
// import is stopped by Ctrl-C at once, and nothing is written.
TEST_F(DatabaseWriters, AGedcomPipeWithoutAWriterWaitsUntilCtrlC) {
  ASSERT_EQ(::mkfifo((scratch_ / "fifo.ged").c_str(), 0600), 0);
  const pid_t import = test_support::start_child(command(
      {"import", (scratch_ / "fifo.ged").string(), db().string()}, scratch_ / "import.err", true));
  ASSERT_TRUE(test_support::still_running_after(import, 300ms));
  ::kill(import, SIGINT);
  EXPECT_EQ(test_support::wait_child(import), 130);
  EXPECT_FALSE(fs::exists(db()));
}

// The old files' permission bits stay as they were, whatever the umask.
TEST_F(DatabaseWriters, AnImportKeepsTheModesOfTheFilesItReplaces) {
  import_into_db("B");
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat"}) {
    fs::permissions(db() / name, fs::perms(0664));
  }
  const mode_t old_mask = ::umask(022);
  import_into_db("A");
  ::umask(old_mask);
  for (const char* name : {"indiv2.dat", "name2.dat", "marr2.dat"}) {
    EXPECT_EQ(fs::status(db() / name).permissions(), fs::perms(0664)) << name;
  }
}

// A value of megabytes is quoted by its first 80 characters, so the report stays readable.
TEST_F(DatabaseWriters, TheReportQuotesAtMost80CharactersOfAValue) {
  const std::string long_date(60000, '9');
  std::string text =
      "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE " + long_date.substr(0, 200);
  for (std::size_t i = 200; i < long_date.size(); i += 200) {
    text += "\n3 CONC " + long_date.substr(i, 200);
  }
  text += "\n1 DEAT " + std::string(5000, 'Y') + "\n0 TRLR\n";
  write_file(scratch_ / "long.ged", text);
  const Outcome r = run_command({"import", (scratch_ / "long.ged").string(), db().string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("date \"" + std::string(80, '9') + "...\" not stored"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("DEAT " + std::string(80, 'Y') + "...: the event"), std::string::npos);
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 250u);
}

// A write that fails names the user's file, never the temporary directory beside it.
TEST_F(DatabaseWriters, AFailedWriteNamesTheUsersFile) {
  const fs::path fresh = scratch_ / "newdb";
  Outcome r;
  {
    const test_support::FailingWrites full_disk;
    r = run_command({"import", ged("A"), fresh.string()});
  }
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write " + (fresh / "indiv2.dat").string() + ": File too large"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(".tmp-"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(fresh));
  import_into_db("A");
  {
    const test_support::FailingWrites full_disk;
    r = run_command({"import", ged("B"), db().string(), "--force"});
  }
  EXPECT_NE(r.err.find("cannot write " + (db() / "indiv2.dat").string()), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(".replacing-"), std::string::npos) << r.err;
  EXPECT_EQ(which_import(db()), "A");
}

}  // namespace
