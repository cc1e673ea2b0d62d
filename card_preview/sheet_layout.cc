/*
 * Works out where cards sit on a page and which cut marks surround them, as plain geometry with no
 * drawing. lay_out_cards takes one of two paths: a page of the card's own size with the drawing
 * shrunk into a margin, or a Letter or A4 sheet holding one or two cards at full size. The
 * SheetLayout it returns carries the slots that cut_marks reads afterwards, so marks can be asked
 * for a sheet that is only partly filled. The text functions at the end turn names and lengths
 * into the values a layout starts from.
 */
#include "card_preview/sheet_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace card_preview {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kPointsPerInch = 72;
constexpr std::size_t kCardsPerSheet = 2;
// A cut mark shorter than this (a card close to the printable edge) is left out.
constexpr double kShortestCutMarkIn = 0.0625;
// Absorbs floating-point rounding in the comparisons, so a card exactly as large as the printable
// area, or a mark of exactly the shortest length, is still accepted.
constexpr double kSlackIn = 1e-9;

struct SheetSize {
  double width_in, height_in;
};

// Expects a sheet paper: kCard would get the A4 size, so lay_out_cards sends it to card_pages
// instead.
SheetSize sheet_size(Paper paper) {
  if (paper == Paper::kLetter) return {8.5, 11};
  return {210 / kMillimetresPerInch, 297 / kMillimetresPerInch};
}

std::string inches_text(double inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", inches);
  return text;
}

std::string card_text(double width_in, double height_in) {
  return "a card of " + inches_text(width_in) + " x " + inches_text(height_in) + " in";
}

SheetLayout card_pages(double margin_in, double width_in, double height_in, const Box& reach) {
  // The negated comparison also refuses a NaN margin. The shorter side decides: on a 6 x 4 card a
  // margin of 2 already throws.
  if (!(margin_in >= 0) || 2 * margin_in >= std::min(width_in, height_in)) {
    throw PaperError("a margin of " + inches_text(margin_in) + " in leaves no room on " +
                     card_text(width_in, height_in));
  }
  SheetLayout layout{width_in, height_in, width_in, height_in, {}, false};
  const Box card{0, 0, width_in, height_in};
  // Without this early return, a reach beyond the card's edges would shrink the card even though
  // no margin was asked for.
  if (margin_in == 0) {
    layout.slots.push_back(CardSlot{0, 0, 1, card});
    return layout;
  }
  // All that the card's drawing can cover goes inside the margin, centred.
  const Box drawn{std::min(reach.left, 0.0), std::min(reach.top, 0.0),
                  std::max(reach.right, width_in), std::max(reach.bottom, height_in)};
  const double room_width = width_in - 2 * margin_in;
  const double room_height = height_in - 2 * margin_in;
  // The tighter direction decides, and the 1.0 keeps a drawing from being enlarged. A 6 x 4 card
  // with a 0.2 margin and no overhang gives 5.6 / 6 = 0.933 and 3.6 / 4 = 0.9, so the scale is
  // 0.9.
  const double scale = std::min({1.0, room_width / drawn.width(), room_height / drawn.height()});
  // Half the spare room centres the drawing. Subtracting the scaled drawn.left, which is 0 or
  // negative, places the drawing's edge there rather than the card's origin. In the same example
  // left is 0.2 + (5.6 - 5.4) / 2 = 0.3.
  const double left = margin_in + (room_width - scale * drawn.width()) / 2 - scale * drawn.left;
  const double top = margin_in + (room_height - scale * drawn.height()) / 2 - scale * drawn.top;
  layout.slots.push_back(CardSlot{left, top, scale, drawn});
  return layout;
}

SheetLayout sheets(Paper paper, double width_in, double height_in) {
  const SheetSize sheet = sheet_size(paper);
  const double printable_width = sheet.width_in - 2 * kSheetPrintableEdgeIn;
  const double printable_height = sheet.height_in - 2 * kSheetPrintableEdgeIn;
  if (width_in > printable_width + kSlackIn || height_in > printable_height + kSlackIn) {
    const std::string named = std::string(paper == Paper::kA4 ? "an " : "a ") + paper_title(paper);
    throw PaperError(card_text(width_in, height_in) + " does not fit on " + named +
                     " sheet inside the " + inches_text(kSheetPrintableEdgeIn) +
                     " in edge a printer cannot print on");
  }
  // The cast rounds down: Letter leaves 10.5 in of printable height, so cards 4 in high give 2 and
  // cards 6 in high give 1.
  const std::size_t cards =
      std::min(kCardsPerSheet, static_cast<std::size_t>((printable_height + kSlackIn) / height_in));
  SheetLayout layout{sheet.width_in, sheet.height_in, width_in, height_in, {}, true};
  const double left = (sheet.width_in - width_in) / 2;
  // Centres the stack as a whole. Two 4 in cards on Letter start at (11 - 8) / 2 = 1.5 and at 5.5,
  // so they share an edge.
  const double top = (sheet.height_in - static_cast<double>(cards) * height_in) / 2;
  for (std::size_t i = 0; i < cards; ++i) {
    layout.slots.push_back(
        CardSlot{left, top + static_cast<double>(i) * height_in, 1, {0, 0, width_in, height_in}});
  }
  return layout;
}

// The part of `mark` inside `area` when it still is a mark worth cutting along.
std::optional<CutMark> within(CutMark mark, const Box& area) {
  // Clamping shortens a mark along its own line, but it would shift a line lying outside the area
  // onto the border, which the next test detects.
  const CutMark kept{
      std::clamp(mark.x0_in, area.left, area.right), std::clamp(mark.y0_in, area.top, area.bottom),
      std::clamp(mark.x1_in, area.left, area.right), std::clamp(mark.y1_in, area.top, area.bottom)};
  // A mark whose line runs outside the area is not shortened but dropped.
  if ((mark.x0_in == mark.x1_in && kept.x0_in != mark.x0_in) ||
      (mark.y0_in == mark.y1_in && kept.y0_in != mark.y0_in)) {
    return std::nullopt;
  }
  // Marks are horizontal or vertical, so one of the two terms is 0 and the sum is the length.
  const double length = std::abs(kept.x1_in - kept.x0_in) + std::abs(kept.y1_in - kept.y0_in);
  if (length < kShortestCutMarkIn - kSlackIn) return std::nullopt;
  return kept;
}

// True when the mark comes closer to the card than the gap a mark keeps.
bool near_card(const CutMark& mark, const Box& card) {
  // Slightly less than the gap, so that rounding does not make a mark standing exactly the gap
  // away count as too close to its own card.
  const double reach = kCutMarkGapIn - kSlackIn;
  return std::max(mark.x0_in, mark.x1_in) > card.left - reach &&
         std::min(mark.x0_in, mark.x1_in) < card.right + reach &&
         std::max(mark.y0_in, mark.y1_in) > card.top - reach &&
         std::min(mark.y0_in, mark.y1_in) < card.bottom + reach;
}

}  // namespace

// The margin and the reach matter only for card paper; the sheet path ignores both.
SheetLayout lay_out_cards(const PaperChoice& paper, double card_width_in, double card_height_in,
                          const Box& reach) {
  if (paper.paper == Paper::kCard) {
    return card_pages(paper.margin_in, card_width_in, card_height_in, reach);
  }
  return sheets(paper.paper, card_width_in, card_height_in);
}

std::vector<CutMark> SheetLayout::cut_marks(std::size_t cards) const {
  std::vector<CutMark> marks;
  if (!marked) return marks;
  // More cards than slots count as a full sheet, and 0 cards give no marks.
  cards = std::min(cards, slots.size());
  std::vector<Box> filled;
  for (std::size_t i = 0; i < cards; ++i) {
    const CardSlot& slot = slots[i];
    filled.push_back(Box{slot.left_in, slot.top_in, slot.left_in + slot.scale * card_width_in,
                         slot.top_in + slot.scale * card_height_in});
  }
  const Box printable{kSheetPrintableEdgeIn, kSheetPrintableEdgeIn,
                      width_in - kSheetPrintableEdgeIn, height_in - kSheetPrintableEdgeIn};
  const double g = kCutMarkGapIn;
  const double n = kCutMarkLengthIn;
  for (const Box& c : filled) {
    const CutMark candidates[] = {
        // The top and bottom edges' lines, to the left and to the right of the card.
        {c.left - g - n, c.top, c.left - g, c.top},
        {c.right + g, c.top, c.right + g + n, c.top},
        {c.left - g - n, c.bottom, c.left - g, c.bottom},
        {c.right + g, c.bottom, c.right + g + n, c.bottom},
        // The left and right edges' lines, above and below the card.
        {c.left, c.top - g - n, c.left, c.top - g},
        {c.left, c.bottom + g, c.left, c.bottom + g + n},
        {c.right, c.top - g - n, c.right, c.top - g},
        {c.right, c.bottom + g, c.right, c.bottom + g + n},
    };
    for (const CutMark& candidate : candidates) {
      const std::optional<CutMark> mark = within(candidate, printable);
      if (!mark) continue;
      // Tests all filled cards, not just c. With cards at 1.5 to 5.5 and 5.5 to 9.5, the first
      // card's lower marks would run from 5.625 to 6, inside the second card, and are dropped.
      if (std::any_of(filled.begin(), filled.end(),
                      [&](const Box& card) { return near_card(*mark, card); })) {
        continue;
      }
      // Two cards that share an edge give its marks twice.
      if (std::find(marks.begin(), marks.end(), *mark) == marks.end()) marks.push_back(*mark);
    }
  }
  return marks;
}

std::optional<Paper> paper_named(std::string_view name) {
  std::string lower(name);
  // Folds ASCII letters only, so the result does not depend on the locale.
  for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (lower == "card") return Paper::kCard;
  if (lower == "letter") return Paper::kLetter;
  if (lower == "a4") return Paper::kA4;
  return std::nullopt;
}

std::string paper_title(Paper paper) {
  switch (paper) {
    case Paper::kCard:
      return "card";
    case Paper::kLetter:
      return "Letter";
    case Paper::kA4:
      return "A4";
  }
  return "card";
}

std::optional<double> length_in_inches(std::string_view text) {
  double value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(begin, end, value);
  // from_chars also reads "inf" and "nan", hence the finiteness check.
  if (text.empty() || error != std::errc{} || !std::isfinite(value) || value < 0) {
    return std::nullopt;
  }
  // Whatever follows the number must be exactly a unit, so "0.2 in" with a space is refused.
  std::string unit(rest, end);
  for (char& c : unit) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (unit == "in") return value;
  if (unit == "mm") return value / kMillimetresPerInch;
  if (unit == "pt") return value / kPointsPerInch;
  if (unit.empty() && value == 0) return 0.0;
  return std::nullopt;
}

}  // namespace card_preview
