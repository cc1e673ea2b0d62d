// Where the cards go on the paper: card pages with the card's drawing scaled into a margin, and
// two cards at their real size on Letter and A4 sheets with cut marks outside the cards.

#include "card_preview/sheet_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace card_preview {
namespace {

constexpr double kNear = 1e-9;
// Letters above the first line and below the last, as the font has them.
const Box kReach{0, -0.02, 6, 4.002};

Box card_on_sheet(const SheetLayout& layout, std::size_t slot) {
  const CardSlot& s = layout.slots[slot];
  return {s.left_in, s.top_in, s.left_in + s.scale * layout.card_width_in,
          s.top_in + s.scale * layout.card_height_in};
}

TEST(SheetLayout, ACardPageWithoutMarginIsTheCardUnmoved) {
  const SheetLayout layout = lay_out_cards({Paper::kCard, 0}, 6, 4, kReach);
  EXPECT_EQ(layout.width_in, 6);
  EXPECT_EQ(layout.height_in, 4);
  ASSERT_EQ(layout.slots.size(), 1u);
  EXPECT_TRUE(layout.slots[0].unmoved());
  // Clipped to the card itself, as the edge-to-edge page always was.
  EXPECT_EQ(layout.slots[0].clip.top, 0);
  EXPECT_EQ(layout.slots[0].clip.bottom, 4);
  EXPECT_TRUE(layout.cut_marks(1).empty());
}

TEST(SheetLayout, ACardPageScalesTheDrawingIntoTheMarginAsLittleAsNeeded) {
  for (const double margin : {0.2, 0.05, 0.5, 1.0}) {
    SCOPED_TRACE(margin);
    const SheetLayout layout = lay_out_cards({Paper::kCard, margin}, 6, 4, kReach);
    EXPECT_EQ(layout.width_in, 6);
    EXPECT_EQ(layout.height_in, 4);
    ASSERT_EQ(layout.slots.size(), 1u);
    const CardSlot& slot = layout.slots[0];
    const double left = slot.left_in + slot.scale * kReach.left;
    const double right = slot.left_in + slot.scale * kReach.right;
    const double top = slot.top_in + slot.scale * kReach.top;
    const double bottom = slot.top_in + slot.scale * kReach.bottom;
    // Inside the margin, touching it at the top and bottom (the card is wider than tall:
    // its height decides), centred across.
    EXPECT_NEAR(top, margin, kNear);
    EXPECT_NEAR(bottom, 4 - margin, kNear);
    EXPECT_GE(left, margin - kNear);
    EXPECT_LE(right, 6 - margin + kNear);
    EXPECT_NEAR(left, 6 - right, kNear);
    EXPECT_NEAR(slot.scale, (4 - 2 * margin) / kReach.height(), kNear);
    // Letters that stand out of the card are drawn, inside the margin.
    EXPECT_EQ(slot.clip.top, kReach.top);
    EXPECT_EQ(slot.clip.bottom, kReach.bottom);
  }
}

TEST(SheetLayout, LetterAndA4HoldTwoCardsAtTheirRealSizeCentredFirstOnTop) {
  const struct {
    Paper paper;
    double width, height;
  } cases[] = {{Paper::kLetter, 8.5, 11}, {Paper::kA4, 210 / 25.4, 297 / 25.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(paper_title(c.paper));
    // A margin has no part in a sheet's layout.
    const SheetLayout layout = lay_out_cards({c.paper, 0.7}, 6, 4, kReach);
    EXPECT_NEAR(layout.width_in, c.width, kNear);
    EXPECT_NEAR(layout.height_in, c.height, kNear);
    ASSERT_EQ(layout.slots.size(), 2u);
    for (const CardSlot& slot : layout.slots) {
      EXPECT_EQ(slot.scale, 1);
      EXPECT_NEAR(slot.left_in, (c.width - 6) / 2, kNear);
      EXPECT_EQ(slot.clip.top, 0);  // nothing of a card outside it
      EXPECT_EQ(slot.clip.bottom, 4);
    }
    EXPECT_NEAR(layout.slots[0].top_in, (c.height - 8) / 2, kNear);
    EXPECT_NEAR(layout.slots[1].top_in, layout.slots[0].top_in + 4, kNear);
  }
}

TEST(SheetLayout, CutMarksStandOnEveryCardEdgeOutsideTheCardsInsideThePrintableArea) {
  const SheetLayout letter = lay_out_cards({Paper::kLetter}, 6, 4, kReach);
  const struct {
    const char* name;
    SheetLayout layout;
    std::size_t cards;
    std::size_t marks;
  } cases[] = {
      // The two sides' lines above and below the pair; the three horizontal edges' lines to
      // the left and to the right (the shared edge once).
      {"letter, two cards", letter, 2, 10},
      // The lone card of a last sheet: its own edges only.
      {"letter, one card", letter, 1, 8},
      {"A4, two cards", lay_out_cards({Paper::kA4}, 6, 4, kReach), 2, 10},
      // A card as wide as the printable area: no room for marks beside it, only above and
      // below.
      {"wide card", lay_out_cards({Paper::kLetter}, 8, 4, kReach), 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<CutMark> marks = c.layout.cut_marks(c.cards);
    EXPECT_EQ(marks.size(), c.marks);
    std::vector<Box> cards;
    for (std::size_t i = 0; i < c.cards; ++i) cards.push_back(card_on_sheet(c.layout, i));
    for (const CutMark& m : marks) {
      SCOPED_TRACE(std::to_string(m.x0_in) + "," + std::to_string(m.y0_in) + " to " +
                   std::to_string(m.x1_in) + "," + std::to_string(m.y1_in));
      const bool vertical = m.x0_in == m.x1_in;
      ASSERT_TRUE(vertical || m.y0_in == m.y1_in);
      const double length = std::abs(m.x1_in - m.x0_in) + std::abs(m.y1_in - m.y0_in);
      EXPECT_GT(length, 0.06);
      EXPECT_LE(length, kCutMarkLengthIn + kNear);
      for (const double x : {m.x0_in, m.x1_in}) {
        EXPECT_GE(x, kSheetPrintableEdgeIn - kNear);
        EXPECT_LE(x, c.layout.width_in - kSheetPrintableEdgeIn + kNear);
      }
      for (const double y : {m.y0_in, m.y1_in}) {
        EXPECT_GE(y, kSheetPrintableEdgeIn - kNear);
        EXPECT_LE(y, c.layout.height_in - kSheetPrintableEdgeIn + kNear);
      }
      // On the line of an edge of a card, and a gap away from every card.
      bool on_edge = false;
      for (const Box& card : cards) {
        on_edge |= vertical ? (m.x0_in == card.left || m.x0_in == card.right)
                            : (m.y0_in == card.top || m.y0_in == card.bottom);
        const double gap = kCutMarkGapIn - kNear;
        const bool apart = std::max(m.x0_in, m.x1_in) <= card.left - gap ||
                           std::min(m.x0_in, m.x1_in) >= card.right + gap ||
                           std::max(m.y0_in, m.y1_in) <= card.top - gap ||
                           std::min(m.y0_in, m.y1_in) >= card.bottom + gap;
        EXPECT_TRUE(apart);
      }
      EXPECT_TRUE(on_edge);
    }
  }
}

TEST(SheetLayout, ATallCardGoesOneASheetAndACardTooLargeIsRefused) {
  const SheetLayout tall = lay_out_cards({Paper::kLetter}, 6, 6, Box{0, 0, 6, 6});
  ASSERT_EQ(tall.slots.size(), 1u);
  EXPECT_NEAR(tall.slots[0].top_in, 2.5, kNear);

  const struct {
    PaperChoice paper;
    double width, height;
    const char* message;
  } refused[] = {
      {{Paper::kLetter},
       8.5,
       4,
       "a card of 8.5 x 4 in does not fit on a Letter sheet inside the 0.25 in edge a printer "
       "cannot print on"},
      {{Paper::kA4}, 6, 11.5, "a card of 6 x 11.5 in does not fit on an A4 sheet"},
      {{Paper::kCard, 2}, 6, 4, "a margin of 2 in leaves no room on a card of 6 x 4 in"},
      {{Paper::kCard, 3}, 6, 4, "a margin of 3 in leaves no room"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.message);
    try {
      lay_out_cards(c.paper, c.width, c.height, Box{0, 0, c.width, c.height});
      ADD_FAILURE() << "not refused";
    } catch (const PaperError& error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(SheetLayout, PaperNamesAndLengths) {
  EXPECT_EQ(paper_named("card"), Paper::kCard);
  EXPECT_EQ(paper_named("Letter"), Paper::kLetter);
  EXPECT_EQ(paper_named("A4"), Paper::kA4);
  EXPECT_EQ(paper_named("a5"), std::nullopt);
  EXPECT_EQ(paper_named(""), std::nullopt);

  const struct {
    const char* text;
    std::optional<double> inches;
  } lengths[] = {
      {"0.2in", 0.2},
      {"5mm", 5 / 25.4},
      {"14.4pt", 0.2},
      {"1IN", 1.0},
      {"0", 0.0},
      {"0mm", 0.0},
      {"5", std::nullopt},
      {"-1mm", std::nullopt},
      {"in", std::nullopt},
      {"", std::nullopt},
      {"1 in", std::nullopt},
      {"1cm", std::nullopt},
      {"nanin", std::nullopt},
      {"infin", std::nullopt},
  };
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.text);
    const std::optional<double> inches = length_in_inches(c.text);
    ASSERT_EQ(inches.has_value(), c.inches.has_value());
    if (inches) {
      EXPECT_NEAR(*inches, *c.inches, kNear);
    }
  }
}

}  // namespace
}  // namespace card_preview
