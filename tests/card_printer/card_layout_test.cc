// The layout of a card: the card's lines with the marks where the card may be full, and a
// bound that stops a layout of damaged data.
#include "card_printer/card_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using card_printer::CardLayout;
using card_printer::RoomTest;

TEST(CardLayout, KeepsLinesTogetherBetweenMarks) {
  CardLayout layout(2);
  layout.begin("HEAD");
  layout.line({"ab", "c"});
  layout.blank();
  layout.line({"d"});
  EXPECT_TRUE(layout.room(RoomTest::kListLine));
  layout.section_rule("RULE");
  layout.line({"e"});
  layout.end();

  const auto& items = layout.items();
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].kind, CardLayout::Kind::kBegin);
  EXPECT_EQ(layout.bytes_of(0), "HEAD");
  EXPECT_EQ(items[1].kind, CardLayout::Kind::kLines);
  EXPECT_EQ(items[1].lines, 3u);
  EXPECT_EQ(layout.bytes_of(1), "  abc\r\n\r\n  d\r\n");
  EXPECT_EQ(items[2].kind, CardLayout::Kind::kRoom);
  EXPECT_EQ(layout.bytes_of(2), "");
  EXPECT_EQ(layout.bytes_of(3), "RULE");
  EXPECT_EQ(layout.bytes_of(4), "  e\r\n");
  EXPECT_EQ(items[5].kind, CardLayout::Kind::kEnd);
}

TEST(CardLayout, ALayoutPastItsLimitStops) {
  CardLayout layout;
  layout.set_limit(10);
  layout.begin("H");
  layout.line({"0123456789"});
  EXPECT_TRUE(layout.over_limit());
  EXPECT_FALSE(layout.room(RoomTest::kListLine));
  layout.line({"more"});
  EXPECT_EQ(layout.items().size(), 2u);
  layout.truncate(0);
  EXPECT_FALSE(layout.over_limit());
  EXPECT_EQ(layout.byte_count(), 0u);
}

}  // namespace
