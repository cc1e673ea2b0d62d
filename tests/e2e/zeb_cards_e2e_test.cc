// zeb-cards in a terminal: its progress bar stays on one line of a 60-column terminal at every
// redraw, fits a narrower terminal after a resize, and ends on the count of cards the summary
// gives (continuation cards included).

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tools/synthetic_database.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// The bars drawn in `output`: each is the text after a carriage return, up to the erase of the
// rest of the line.
std::vector<std::string> bars(const std::string& output) {
  static const std::regex bar(R"(^(\[[#.]*\] )?[0-9]+/[0-9]+ cards.*$)");
  std::vector<std::string> found;
  std::size_t at = 0;
  while ((at = output.find('\r', at)) != std::string::npos) {
    const std::size_t end = output.find_first_of("\r\n\x1b", at + 1);
    const std::string text = output.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    if (std::regex_match(text, bar)) found.push_back(text);
    at += 1;
  }
  return found;
}

TEST(ZebCardsProgress, TheBarStaysOnOneLineFitsAResizeAndEndsOnTheSummarysCount) {
  test_support::TempDir temp;
  const fs::path dir = temp.path();
  paf::DatabaseBuilder builder;
  synthetic::build_synthetic_database(builder, synthetic::Shape{4000, 1});
  builder.write(dir / "data");
  temp.write("ESCGEN.ZEB", "\x1b\x0f\x1b\x30");

  LaunchOptions options;
  // The printer command waits a second before it reads: the run stops with its bar drawn
  // while the terminal is made narrower, then goes on.
  options.arguments = {
      "--people", "all", "--marriages", "all", "--output", "|sleep 1; cat > cards.prn", "data"};
  options.working_directory = dir;
  options.columns = 60;
  PtySession s(ZEB_CARDS_BINARY, options);
  ASSERT_TRUE(s.wait_for_text(" cards"));
  EXPECT_EQ(s.row_text(2), "") << s.screen_dump();
  const std::size_t before_resize = s.output().size();
  s.resize(25, 45);
  ASSERT_TRUE(s.wait_for_exit_code(0, std::chrono::milliseconds(30000)));

  const std::vector<std::string> early = bars(s.output().substr(0, before_resize));
  const std::vector<std::string> late = bars(s.output().substr(before_resize));
  ASSERT_FALSE(early.empty()) << s.output();
  ASSERT_FALSE(late.empty()) << s.output();
  for (const std::string& bar : early) EXPECT_LT(bar.size(), 60u) << bar;
  for (const std::string& bar : late) EXPECT_LT(bar.size(), 45u) << bar;

  std::smatch summary;
  const std::string& output = s.output();
  ASSERT_TRUE(std::regex_search(output, summary,
                                std::regex("zeb-cards: ([0-9]+) cards \\(([0-9]+) continuation")))
      << output;
  ASSERT_NE(summary[2], "0");  // the count holds continuation cards
  const std::string count = summary[1];
  EXPECT_NE(late.back().find(count + "/" + count + " cards"), std::string::npos) << late.back();
  // Nothing was left above the summary: the bar never took a second line.
  EXPECT_EQ(s.row_text(1).rfind("zeb-cards: " + count + " cards", 0), 0u) << s.screen_dump();
  EXPECT_GT(temp.read("cards.prn").size(), 1000000u);
}

}  // namespace
}  // namespace e2e
