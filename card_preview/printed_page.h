#pragma once
// What the printer puts on paper, as the preview draws it: pages of positioned text runs and
// graphic cells (box-drawing lines and block elements). Positions are in inches from the top-left
// corner of the page. A cell is one character position: its width is the character pitch, its
// height the height of the print head's nine pins (1/8 inch), whatever the line spacing, so that
// lines printed at 8 lines per inch touch and lines at 6 lines per inch leave a gap, as on paper.

#include <string>
#include <vector>

namespace card_preview {

inline constexpr double kCellHeightIn = 9.0 / 72.0;

// Settings of the simulated printer and its paper.
struct PreviewSettings {
  double page_width_in = 6.0;  // a 4x6 inch index card, fed on its long edge
  double page_height_in = 4.0;
  // Lines per card while the stream sets no form length of its own (ESC C): a new card starts
  // after this many line feeds, whatever their spacing.
  int card_length = 32;
  // Paper edge to the printer's first column: centres a 97-column line of condensed print
  // (5.66 inches) on a 6 inch card.
  double left_margin_in = 0.17;
};

struct TextStyle {
  bool bold = false;  // emphasized or double-strike print
  bool italic = false;
  bool underline = false;
  bool operator==(const TextStyle&) const = default;
};

// Characters printed side by side on one line in one pitch and style.
struct TextRun {
  double x_in = 0;  // left edge of the first cell
  double y_in = 0;  // top edge of the cells
  double cell_width_in = 0;
  std::u32string text;  // one character per cell
  TextStyle style;
};

// A code page 437 box-drawing character (179-218) or block element (176-178, 219-223), drawn
// as geometry that reaches the cell edges.
struct GraphicCell {
  double x_in = 0;
  double y_in = 0;
  double cell_width_in = 0;
  unsigned char code = 0;
  TextStyle style;
};

struct Page {
  double width_in = 6.0;
  double height_in = 4.0;
  std::vector<TextRun> runs;
  std::vector<GraphicCell> graphics;
  bool blank() const { return runs.empty() && graphics.empty(); }
};

}  // namespace card_preview
