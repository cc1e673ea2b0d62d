#pragma once
// The geometry of code page 437's graphic characters. Box-drawing characters (179-218) are
// lines from the cell centre to the cell edges, single or double, so that a frame printed in
// neighbouring cells is one unbroken line; block elements (176-178, 219-223) are filled parts
// of the cell. All coordinates are relative to the cell's top-left corner, y downwards.

#include <optional>
#include <vector>

namespace card_preview {

enum class LineWeight : unsigned char { none, single, twin };

struct BoxArms {
  LineWeight left = LineWeight::none;
  LineWeight right = LineWeight::none;
  LineWeight up = LineWeight::none;
  LineWeight down = LineWeight::none;
  bool operator==(const BoxArms&) const = default;
};

struct LineSegment {
  double x0, y0, x1, y1;
};

// A filled rectangle of the cell; coverage 1 is solid ink, less is a shade.
struct BlockFill {
  double x0, y0, x1, y1;
  double coverage;
};

bool is_graphic_code(unsigned char code);

// The arms of a box-drawing character; nothing for any other code.
std::optional<BoxArms> box_arms(unsigned char code);

// The lines of a box-drawing character in a cell of the given size. `twin_gap` is the distance
// of each line of a double arm from the cell's centre line. Where arms meet, their lines end
// on each other so that corners and crossings close.
std::vector<LineSegment> box_segments(const BoxArms& arms, double width, double height,
                                      double twin_gap);

// The filled area of a block element; nothing for any other code.
std::optional<BlockFill> block_fill(unsigned char code, double width, double height);

}  // namespace card_preview
