// The two programs together, as a user runs them: escgen writes the printer codes in a
// directory, then zeb, started in the same directory, sends the first answer's bytes when it
// starts and the second answer's when the user quits, around the cards printed between.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

class EscgenThenZeb : public testing::Test {
 protected:
  void SetUp() override { worked_example::family().write(dir_ / "paf"); }

  std::string printed() const {
    std::ifstream in(dir_ / "lpt1.out", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs escgen and types the two answers.
  void write_codes(const std::string& setup, const std::string& reset) {
    LaunchOptions options;
    options.working_directory = dir_;
    PtySession s(ESCGEN_BINARY, options);
    ASSERT_TRUE(s.wait_for_text_at(21, 1, "Enter the codes for ESCGEN.ZEB? "));
    s.type(setup + "\r");
    ASSERT_TRUE(s.wait_for_text_at(22, 1, "Enter the codes for RSET.ZEB? "));
    s.type(reset + "\r");
    ASSERT_TRUE(s.wait_for_exit_code(0));
  }

  // Starts zeb, types `keys` at the menu (then 0) and waits for it to end normally.
  void run_zeb(const std::string& keys) {
    LaunchOptions options;
    options.arguments = {"<paf> WN"};
    options.working_directory = dir_;
    options.environment["ZEB_LPT1"] = (dir_ / "lpt1.out").string();
    PtySession s(ZEB_BINARY, options);
    ASSERT_TRUE(s.wait_for_text_at(12, 29, "1  Single person"));
    s.type(keys);
    ASSERT_TRUE(s.wait_for_text_at(12, 29, "1  Single person"));
    s.type("0");
    ASSERT_TRUE(s.wait_for_exit_code(0));
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(EscgenThenZeb, SetupBytesFirstThenTheCardThenResetBytes) {
  // Values a text file could not hold: NUL, CR, LF, Ctrl-Z, 255, a rounded 27.5.
  write_codes("27 15 27 48 0 13 10 26 255", "27 64 27.5");
  run_zeb("112\r");
  const std::string setup = {'\x1b', '\x0f', '\x1b', '0', '\0', '\r', '\n', '\x1a', '\xff'};
  const std::string reset = {'\x1b', '@', '\x1c'};
  const std::vector<std::string> card = worked_example::individual_card_lines();
  std::string filling;  // blank lines up to the 32 lines of the card
  for (std::size_t line = card.size(); line < 32; ++line) filling += "\r\n";
  EXPECT_EQ(printed(), setup + worked_example::as_printer_bytes(card) + filling + reset);
}

TEST_F(EscgenThenZeb, AShorterSecondRunOfEscgenReplacesTheCodesWhole) {
  write_codes("27 15 27 48", "27 64");
  write_codes("18", "");
  run_zeb("");
  // The setup file holds only 18; the empty reset answer is one NUL byte.
  EXPECT_EQ(printed(), std::string("\x12") + std::string(1, '\0'));
}

}  // namespace
}  // namespace e2e
