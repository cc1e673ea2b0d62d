// The progress bar's text: the part done, the cards, the rate and the time left.

#include "card_batch/progress_meter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace card_batch {
namespace {

TEST(ProgressMeter, TheLineShowsCardsRateAndTimeLeft) {
  EXPECT_EQ(ProgressMeter::line(0, 200, 0), "[..............................] 0/200 cards");
  EXPECT_EQ(ProgressMeter::line(50, 200, 2.0),
            "[#######.......................] 50/200 cards  25 cards/s  0:06 left");
  EXPECT_EQ(ProgressMeter::line(200, 200, 100.0),
            "[##############################] 200/200 cards  2 cards/s  0:00 left");
  EXPECT_EQ(ProgressMeter::line(1, 8000, 1.0).substr(33), "1/8000 cards  1 cards/s  133:19 left");
}

TEST(ProgressMeter, NothingIsDrawnUnlessShown) {
  std::ostringstream out;
  ProgressMeter hidden(out, 10, false);
  for (int i = 0; i < 10; ++i) hidden.advance();
  hidden.finish();
  EXPECT_EQ(out.str(), "");
  ProgressMeter shown(out, 2, true);
  shown.advance();
  shown.advance();
  shown.finish();
  EXPECT_NE(out.str().find("2/2 cards"), std::string::npos);
  EXPECT_EQ(out.str().substr(out.str().size() - 4), "\r\x1b[K");
}

}  // namespace
}  // namespace card_batch
