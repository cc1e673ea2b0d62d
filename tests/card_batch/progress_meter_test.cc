// The progress bar's text: the part done, the cards, the rate and the time left, in the width
// of the terminal.

#include "card_batch/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace card_batch {
namespace {

TEST(ProgressMeter, TheLineShowsCardsRateAndTimeLeft) {
  EXPECT_EQ(ProgressMeter::line(0, 200, 0, 80), "[..............................] 0/200 cards");
  EXPECT_EQ(ProgressMeter::line(50, 200, 2.0, 80),
            "[#######.......................] 50/200 cards  25 cards/s  0:06 left");
  EXPECT_EQ(ProgressMeter::line(200, 200, 100.0, 80),
            "[##############################] 200/200 cards  2 cards/s  0:00 left");
  EXPECT_EQ(ProgressMeter::line(1, 8000, 1.0, 80).substr(33),
            "1/8000 cards  1 cards/s  133:19 left");
}

TEST(ProgressMeter, NoRateOrTimeLeftBeforeTheFirstSecond) {
  EXPECT_EQ(ProgressMeter::line(900, 95000, 0.4, 80),
            "[..............................] 900/95000 cards");
  EXPECT_EQ(ProgressMeter::line(900, 95000, 0.999, 80).find("left"), std::string::npos);
}

TEST(ProgressMeter, TheLineFitsTheTerminalLeavingItsLastColumnFree) {
  const struct {
    int columns;
    std::string line;
  } cases[] = {
      {80, "[#########.....................] 31000/95319 cards  31000 cards/s  0:02 left"},
      {60, "[####.........] 31000/95319 cards  31000 cards/s  0:02 left"},
      // The rate goes first, then the time left, then the bar.
      {45, "[####.........] 31000/95319 cards  0:02 left"},
      {40, "[######.............] 31000/95319 cards"},
      {38, "[#####............] 31000/95319 cards"},
      {30, "31000/95319 cards"},
      {10, "31000/953"},
      {1, ""},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    const std::string line = ProgressMeter::line(31000, 95319, 1.0, c.columns);
    EXPECT_EQ(line, c.line);
    EXPECT_LT(line.size(), static_cast<std::size_t>(std::max(c.columns, 1)));
  }
}

TEST(ProgressMeter, NothingIsDrawnUnlessShown) {
  std::ostringstream out;
  ProgressMeter hidden(out, false, [] { return 80; });
  for (int i = 0; i < 10; ++i) hidden.update(i, 10);
  hidden.finish();
  EXPECT_EQ(out.str(), "");
}

TEST(ProgressMeter, TheLastFiguresAreDrawnBeforeTheBarGoes) {
  std::ostringstream out;
  int columns = 80;
  ProgressMeter shown(out, true, [&] { return columns; });
  shown.update(0, 2);
  columns = 30;
  shown.update(1, 2);
  // A continuation card: three cards in all.
  shown.update(3, 3);
  shown.finish();
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("\r[..............................] 0/2 cards\x1b[K", 0), 0u) << text;
  // The last bar is drawn in the terminal's width as it is then.
  EXPECT_NE(text.find("\r[#################] 3/3 cards\x1b[K\r\x1b[K"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
}

}  // namespace
}  // namespace card_batch
