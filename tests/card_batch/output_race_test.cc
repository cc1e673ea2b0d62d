// zeb-cards beside other programs: two runs racing for one output name without --force give
// one file and one refusal; a run waits for an import at work on its database and prints the
// database whole; a printer-code file that is not a regular file is never read. Each program
// runs in a child process, paused where the test says (a hook of platform/files).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "card_batch/zeb_cards_program.h"
#include "card_preview/card_renderer.h"
#include "paf/database_builder.h"
#include "paf_convert/paf_gedcom_command.h"
#include "tests/support/file_step_control.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::FileStepKind;

struct Outcome {
  int status = -1;
  std::string err;
};

Outcome zeb_cards(const fs::path& dir, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  const card_batch::BatchEnvironment env{dir, out, err, false};
  const int status = card_batch::run_zeb_cards(arguments, env);
  return {status, err.str()};
}

class ZebCardsBeside : public testing::Test {
 protected:
  void SetUp() override {
    worked_example::family().write(dir_ / "small");
    worked_example::family_with_extra_people(60, 100).write(dir_ / "big");
  }
  // The font caches of the drawing library, which the program itself releases at its end.
  void TearDown() override { card_preview::release_drawing_caches(); }
  // zeb-cards in a child; its standard error in `err_file`.
  std::function<int()> run(std::vector<std::string> arguments, fs::path err_file) {
    return [this, arguments, err_file] {
      const Outcome r = zeb_cards(dir_, arguments);
      test_support::write_file(err_file, r.err);
      return r.status;
    };
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

// The first run pauses before its file takes the name; the second writes its file; the first
// is then refused, and the second's cards stay (today's cards, not the first run's).
TEST_F(ZebCardsBeside, TwoRunsForOneNameGiveOneFileAndOneRefusal) {
  for (const char* option : {"--output", "--pdf"}) {
    SCOPED_TRACE(option);
    const fs::path out = dir_ / (std::string("cards.") + (option[2] == 'o' ? "prn" : "pdf"));
    test_support::PausedChild first(
        {FileStepKind::kRename, 1},
        run({"--people", "all", "--quiet", option, out.string(), (dir_ / "big").string()},
            dir_ / "first.err"));
    ASSERT_TRUE(first.wait_until_paused());
    const Outcome second = zeb_cards(
        dir_, {"--people", "1", "--quiet", option, out.string(), (dir_ / "small").string()});
    EXPECT_EQ(second.status, 0) << second.err;
    const std::string kept = test_support::read_file(out);
    first.resume();
    EXPECT_EQ(first.wait(), 1);
    EXPECT_NE(test_support::read_file(dir_ / "first.err").find(out.string() + " exists"),
              std::string::npos)
        << test_support::read_file(dir_ / "first.err");
    EXPECT_TRUE(test_support::read_file(out) == kept);
    EXPECT_FALSE(kept.empty());
    for (const auto& e : fs::directory_iterator(dir_)) {
      EXPECT_EQ(e.path().filename().string().find(".cards."), std::string::npos) << e.path();
    }
  }
}

// An import at work on the database: zeb-cards waits for it, says so, and prints from the
// database the import leaves, never from a mixture.
TEST_F(ZebCardsBeside, ARunWaitsForAnImportAtWorkOnItsDatabase) {
  test_support::write_file(dir_ / "new.ged",
                           "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Only /Newcomer/\n0 TRLR\n");
  test_support::PausedChild import({FileStepKind::kRename, 2}, [this] {
    std::ostringstream out, err;
    return paf_convert::run_paf_gedcom(
        {"import", (dir_ / "new.ged").string(), (dir_ / "small").string(), "--force"}, out, err);
  });
  ASSERT_TRUE(import.wait_until_paused());
  const pid_t cards =
      test_support::start_child(run({"--people", "all", "--quiet", "--output",
                                     (dir_ / "cards.prn").string(), (dir_ / "small").string()},
                                    dir_ / "cards.err"));
  EXPECT_TRUE(test_support::still_running_after(cards, 400ms)) << "it did not wait";
  import.resume();
  EXPECT_EQ(import.wait(), 0);
  EXPECT_EQ(test_support::wait_child(cards), 0);
  EXPECT_NE(test_support::read_file(dir_ / "cards.err")
                .find("zeb-cards: waiting for another program that is writing " +
                      (dir_ / "small").string()),
            std::string::npos)
      << test_support::read_file(dir_ / "cards.err");
  const std::string printed = test_support::read_file(dir_ / "cards.prn");
  EXPECT_NE(printed.find("NEWCOMER"), std::string::npos);
  // The cards of the new database as a later run prints them: nothing of the old one.
  ASSERT_EQ(zeb_cards(dir_, {"--people", "all", "--quiet", "--output",
                             (dir_ / "later.prn").string(), (dir_ / "small").string()})
                .status,
            0);
  EXPECT_TRUE(printed == test_support::read_file(dir_ / "later.prn"));
}

// A printer-code file that is a FIFO is never opened for reading (that would wait for a writer
// for ever): given on the command line it is an error, found as the default it is missing.
TEST_F(ZebCardsBeside, ACodeFileThatIsAFifoIsNeverRead) {
  ASSERT_EQ(::mkfifo((dir_ / "codes").c_str(), 0600), 0);
  const Outcome given =
      zeb_cards(dir_, {"--people", "1", "--quiet", "--setup", (dir_ / "codes").string(), "--output",
                       (dir_ / "given.prn").string(), (dir_ / "small").string()});
  EXPECT_EQ(given.status, 1);
  EXPECT_NE(given.err.find("cannot read the printer codes " + (dir_ / "codes").string() +
                           ": Not a regular file"),
            std::string::npos)
      << given.err;
  ASSERT_EQ(::mkfifo((dir_ / "ESCGEN.ZEB").c_str(), 0600), 0);
  const Outcome found = zeb_cards(dir_, {"--people", "1", "--quiet", "--output",
                                         (dir_ / "found.prn").string(), (dir_ / "small").string()});
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_FALSE(test_support::read_file(dir_ / "found.prn").empty());
}

// A GEDCOM file past the limit is refused by its size before a byte of it is read, naming the
// limit.
TEST_F(ZebCardsBeside, AGedcomFilePastTheLimitIsRefusedUnread) {
  test_support::write_file(dir_ / "huge.ged", "");
  fs::resize_file(dir_ / "huge.ged", std::uintmax_t{1536} << 20);  // sparse: takes no space
  const auto started = std::chrono::steady_clock::now();
  const Outcome r = zeb_cards(dir_, {"--people", "all", "--quiet", "--output",
                                     (dir_ / "cards.prn").string(), (dir_ / "huge.ged").string()});
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("larger than 536870912 bytes (the limit for a GEDCOM file)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "cards.prn"));
}

}  // namespace
