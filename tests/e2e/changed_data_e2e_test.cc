// The card printer while another program changes its data files: a file cut short while zeb
// waits at the menu reads as zeros past its new end (the card is the card of the short file,
// no crash, the terminal keeps its modes), and a data file that is not a regular file stops
// zeb at start-up naming it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/paper_watcher.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class ChangedData : public testing::Test {
 protected:
  void write_database(const fs::path& name) {
    const paf::DatabaseBuilder builder = worked_example::family();
    fs::create_directory(dir_ / name);
    write(name / "indiv2.dat", builder.individual_bytes());
    write(name / "name2.dat", builder.name_bytes());
    write(name / "marr2.dat", builder.marriage_bytes());
  }
  void write(const fs::path& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const fs::path& name) const { return temp_.read(name); }
  // zeb on `data`, printing on a printer someone watches (a FIFO), whose paper lands in the
  // file `printer` as it comes out.
  LaunchOptions options(const std::string& data, const std::string& printer) {
    const fs::path fifo = dir_ / (printer + ".fifo");
    watchers_.push_back(std::make_unique<test_support::PaperWatcher>(fifo, dir_ / printer));
    LaunchOptions o;
    o.arguments = {"<" + data + ">", "WN"};
    o.working_directory = dir_;
    o.environment["ZEB_LPT1"] = fifo.string();
    return o;
  }
  // Prints Jane's individual card from the menu, comes back to it and waits until the paper
  // holds `cards` whole cards of 32 lines (the printer bytes go out as zeb waits for the next
  // key, after the menu is drawn).
  void print_jane(PtySession& s, const fs::path& printer, int cards) {
    ASSERT_TRUE(s.wait_for_text_at(22, 29, "0  Quit"));
    s.type("1");
    ASSERT_TRUE(s.wait_for_text_at(1, 1, "Enter RIN to print? "));
    s.type(std::to_string(worked_example::kJaneRin) + "\r");
    ASSERT_TRUE(s.wait_for_text_at(12, 29, "1  Single person"));
    ASSERT_TRUE(s.wait_for_cursor(23, 1));
    ASSERT_TRUE(s.wait_until(
        [&] {
          const std::string bytes = read(printer);
          std::size_t lines = 0;
          for (std::size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) {
            ++lines;
          }
          return lines == 32u * static_cast<std::size_t>(cards);
        },
        "the card printed"));
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
  std::vector<std::unique_ptr<test_support::PaperWatcher>> watchers_;
};

// Each file is cut in the middle of a record: Jane's own record (RIN 12 is record 13) and the
// name records of her family are gone or partly gone.
constexpr std::uintmax_t kIndividualsLeft = 12 * 92 + 30;
constexpr std::uintmax_t kNamesLeft = 5 * 21 + 7;

TEST_F(ChangedData, AFileCutShortAtTheMenuReadsAsZerosPastItsNewEnd) {
  // What the cut files give when they are that short from the start.
  write_database("short");
  fs::resize_file(dir_ / "short/indiv2.dat", kIndividualsLeft);
  fs::resize_file(dir_ / "short/name2.dat", kNamesLeft);
  {
    PtySession reference(ZEB_BINARY, options("short", "reference.out"));
    print_jane(reference, "reference.out", 1);
    reference.type("0");
    ASSERT_TRUE(reference.wait_for_exit_code(0));
  }
  const std::string expected = read("reference.out");

  write_database("paf");
  PtySession s(ZEB_BINARY, options("paf", "before.out"));
  print_jane(s, "before.out", 1);  // the files are read now
  const std::string before = read("before.out");
  ASSERT_NE(before, expected);

  fs::resize_file(dir_ / "paf/indiv2.dat", kIndividualsLeft);
  fs::resize_file(dir_ / "paf/name2.dat", kNamesLeft);
  print_jane(s, "before.out", 2);
  EXPECT_EQ(read("before.out").substr(before.size()), expected);

  // The files grow back: the next entry reads them whole again.
  write_database("paf");
  print_jane(s, "before.out", 3);
  EXPECT_EQ(read("before.out").substr(before.size() + expected.size()), before);

  s.type("0");
  ASSERT_TRUE(s.wait_for_exit_code(0));
}

TEST_F(ChangedData, ADataFileThatIsNotARegularFileStopsNamingIt) {
  write_database("paf");
  fs::remove(dir_ / "paf/name2.dat");
  fs::create_symlink("/dev/zero", dir_ / "paf/name2.dat");
  PtySession s(ZEB_BINARY, options("paf", "lpt1.out"));
  ASSERT_TRUE(s.wait_for_text("Not a regular file: "));
  ASSERT_TRUE(s.wait_for_text("name2.dat"));
  ASSERT_TRUE(s.wait_for_text("Hit any key to return to system"));
  s.type(" ");
  ASSERT_TRUE(s.wait_for_exit_code(1));
}

}  // namespace
}  // namespace e2e
