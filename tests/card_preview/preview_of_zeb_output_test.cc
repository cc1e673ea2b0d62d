// The worked-example cards as a user gets them on paper today: printed by build/zeb (menu
// entries 1 and 4, the demo's Epson codes 27 15 27 48 and 27 64 sent by the copy commands),
// then rendered by build/zeb-preview. The PDF has one 6x4 inch page per card and its text is
// the card lines.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/card_preview/card_streams.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace {

namespace fs = std::filesystem;

using test_support::read_file;

using test_support::quoted;

std::vector<std::string> trimmed(std::vector<std::string> lines) {
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

class PreviewOfZebOutput : public testing::Test {
 protected:
  int shell(const std::string& command) {
    const std::string line = "cd " + quoted(dir_.string()) + " && " + command;
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(PreviewOfZebOutput, TheTwoWorkedExampleCardsBecomeTwoPagesWithTheirText) {
  worked_example::family().write(dir_ / "paf");
  std::ofstream(dir_ / "ESCGEN.ZEB", std::ios::binary) << "\x1b\x0f\x1b"
                                                          "0";
  std::ofstream(dir_ / "RESET.ZEB", std::ios::binary) << "\x1b@";
  // Keys from a pipe: entry 1 with RIN 12, entry 4 with MRIN 7, quit.
  ASSERT_EQ(shell("printf '112\\r47\\r0' | ZEB_LPT1=LPT1.PRN " + quoted(ZEB_BINARY) +
                  " '<paf> WN' > screen.out"),
            0);
  const std::string printed = read_file(dir_ / "LPT1.PRN");
  ASSERT_EQ(printed.substr(0, 4),
            "\x1b\x0f\x1b"
            "0");
  ASSERT_EQ(printed.substr(printed.size() - 2), "\x1b@");

  ASSERT_EQ(shell(quoted(ZEB_PREVIEW_BINARY) +
                  " --margin 0 --pdf cards.pdf LPT1.PRN > preview.out 2> preview.err"),
            0);
  // The Epson set-up codes select condensed print: every line fits on the card.
  EXPECT_EQ(read_file(dir_ / "preview.err"), "");
  ASSERT_EQ(shell(quoted(PDFINFO_PROGRAM) + " -f 1 -l 10 cards.pdf > info.out"), 0);
  const std::string info = read_file(dir_ / "info.out");
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::regex page_size("Page +[0-9]+ size: +432 x 288 pts");
  EXPECT_EQ(std::distance(std::sregex_iterator(info.begin(), info.end(), page_size),
                          std::sregex_iterator()),
            2)
      << info;

  // The condensed pitch is 7/120 inch = 4.2 points a column on the edge-to-edge page.
  ASSERT_EQ(shell(quoted(PDFTOTEXT_PROGRAM) + " -layout -fixed 4.2 cards.pdf cards.txt"), 0);
  const auto pages = preview_test::pdf_text_pages(read_file(dir_ / "cards.txt"));
  ASSERT_EQ(pages.size(), 2u);
  // Every line starts in the same column of the page: compare without the common margin.
  auto without_margin = [](std::vector<std::string> lines) {
    std::size_t margin = std::string::npos;
    for (const std::string& line : lines) margin = std::min(margin, line.find_first_not_of(' '));
    for (std::string& line : lines) line.erase(0, margin);
    return lines;
  };
  auto nonblank = [](std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
    return lines;
  };
  EXPECT_EQ(without_margin(pages[0]), nonblank(trimmed(worked_example::individual_card_lines())));
  EXPECT_EQ(without_margin(pages[1]), nonblank(trimmed(worked_example::marriage_card_lines())));
}

}  // namespace
