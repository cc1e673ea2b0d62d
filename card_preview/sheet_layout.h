#pragma once
// Where the cards go on the paper a PDF is printed on. `card` paper is a page of the card's own
// size with the card's drawing scaled down (as little as needed) into a margin, so that a
// printer that cannot print up to the paper's edge loses nothing. `letter` and `a4` paper are
// portrait sheets with two cards at their real size one above the other, centred (the layout of
// 2-up 4x6 postcard stock), and thin cut marks in the margin at every card edge. Lengths are in
// inches, positions from the sheet's top-left corner, y downwards.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace card_preview {

enum class Paper { kCard, kLetter, kA4 };

inline constexpr double kDefaultMarginIn = 0.2;
// What most sheet printers cannot print on, at every edge of the sheet.
inline constexpr double kSheetPrintableEdgeIn = 0.25;
// A cut mark stands this far off the card's corner and is at most this long.
inline constexpr double kCutMarkGapIn = 0.125;
inline constexpr double kCutMarkLengthIn = 0.375;

struct PaperChoice {
  Paper paper = Paper::kCard;
  double margin_in = kDefaultMarginIn;  // card paper: blank paper around the card's drawing
  bool operator==(const PaperChoice&) const = default;
};

// A rectangle by its edges.
struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  double width() const { return right - left; }
  double height() const { return bottom - top; }
};

// Where one card is drawn: the card's point (x, y) lands on the sheet at
// (left_in + scale x, top_in + scale y), and the drawing is clipped to `clip` in the card's own
// inches.
struct CardSlot {
  double left_in = 0;
  double top_in = 0;
  double scale = 1;
  Box clip;
  // The card is drawn as on a page of its own size: at the corner, at full size.
  bool unmoved() const { return left_in == 0 && top_in == 0 && scale == 1; }
};

// A cut mark: a line from (x0, y0) to (x1, y1).
struct CutMark {
  double x0_in = 0, y0_in = 0, x1_in = 0, y1_in = 0;
  bool operator==(const CutMark&) const = default;
};

struct SheetLayout {
  double width_in = 0;
  double height_in = 0;
  double card_width_in = 0;
  double card_height_in = 0;
  std::vector<CardSlot> slots;  // in the order the cards fill them: the first on top
  bool marked = false;          // cut marks at the card edges

  // The cut marks of a sheet with its first `cards` slots filled: at both ends of every edge
  // of those cards, on the edge's line, outside every card and inside the printable area.
  std::vector<CutMark> cut_marks(std::size_t cards) const;
};

class PaperError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The layout for cards of `card_width_in` x `card_height_in`. `reach` is the part of a card that
// its drawing can cover, in the card's inches: the card, and a little beyond its top and
// bottom edges where the tops and tails of the letters of its first and last lines stand. A
// margin of 0 gives the card's own page, unmoved and clipped to the card. Throws PaperError
// when the margin leaves no room or the card does not fit on the sheet.
SheetLayout lay_out_cards(const PaperChoice& paper, double card_width_in, double card_height_in,
                          const Box& reach);

// "card", "letter", "a4" (any letter case).
std::optional<Paper> paper_named(std::string_view name);
// The paper's name in a message: "card", "Letter", "A4".
std::string paper_title(Paper paper);

// A length such as "0.2in", "5mm", "14pt" (or "0" alone) in inches; nothing for anything else,
// negative lengths included.
std::optional<double> length_in_inches(std::string_view text);

}  // namespace card_preview
