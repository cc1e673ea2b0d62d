#include "card_preview/box_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace card_preview {
namespace {

constexpr double kWidth = 4.2;
constexpr double kHeight = 9;
constexpr double kGap = 1.2;

// Where the lines of the arm cross the cell edge in direction `dx, dy`: the positions across
// the edge of every segment end that lies on it.
std::vector<double> crossings(const std::vector<LineSegment>& segments, int dx, int dy) {
  std::vector<double> out;
  for (const LineSegment& s : segments) {
    for (auto [x, y] : {std::pair{s.x0, s.y0}, std::pair{s.x1, s.y1}}) {
      if (dx == 1 && x == kWidth) out.push_back(y);
      if (dx == -1 && x == 0) out.push_back(y);
      if (dy == 1 && y == kHeight) out.push_back(x);
      if (dy == -1 && y == 0) out.push_back(x);
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<double> expected_crossings(LineWeight weight, double centre) {
  switch (weight) {
    case LineWeight::single:
      return {centre};
    case LineWeight::twin:
      return {centre - kGap, centre + kGap};
    default:
      return {};
  }
}

// Every arm leaves the cell at the centre line (single) or at the centre line +- the gap
// (double), whatever the character: so neighbouring cells always join.
TEST(PreviewBoxDrawing, EveryArmMeetsTheCellEdgeWhereItsNeighbourStarts) {
  for (int code = 179; code <= 218; ++code) {
    const auto arms = box_arms(static_cast<unsigned char>(code));
    ASSERT_TRUE(arms) << code;
    const auto segments = box_segments(*arms, kWidth, kHeight, kGap);
    EXPECT_EQ(crossings(segments, 1, 0), expected_crossings(arms->right, kHeight / 2)) << code;
    EXPECT_EQ(crossings(segments, -1, 0), expected_crossings(arms->left, kHeight / 2)) << code;
    EXPECT_EQ(crossings(segments, 0, 1), expected_crossings(arms->down, kWidth / 2)) << code;
    EXPECT_EQ(crossings(segments, 0, -1), expected_crossings(arms->up, kWidth / 2)) << code;
    for (const LineSegment& s : segments) {
      EXPECT_TRUE(s.x0 >= 0 && s.x1 <= kWidth + 1e-12 && s.x1 >= 0 && s.x0 <= kWidth) << code;
      EXPECT_TRUE(s.y0 >= 0 && s.y1 <= kHeight && s.y1 >= 0 && s.y0 <= kHeight) << code;
    }
  }
}

bool has_segment(const std::vector<LineSegment>& segments, LineSegment wanted) {
  for (const LineSegment& s : segments) {
    const bool same = std::abs(s.x0 - wanted.x0) < 1e-9 && std::abs(s.y0 - wanted.y0) < 1e-9 &&
                      std::abs(s.x1 - wanted.x1) < 1e-9 && std::abs(s.y1 - wanted.y1) < 1e-9;
    if (same) return true;
  }
  return false;
}

struct ShapeCase {
  const char* name;
  unsigned char code;
  std::vector<LineSegment> segments;  // some of the segments the character must have
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class PreviewBoxDrawingShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(PreviewBoxDrawingShapes, LinesMeetAtCornersAndCrossings) {
  const auto segments = box_segments(*box_arms(GetParam().code), kWidth, kHeight, kGap);
  for (const LineSegment& wanted : GetParam().segments) {
    EXPECT_TRUE(has_segment(segments, wanted))
        << wanted.x0 << "," << wanted.y0 << " - " << wanted.x1 << "," << wanted.y1;
  }
}

constexpr double cx = kWidth / 2;
constexpr double cy = kHeight / 2;
constexpr double g = kGap;

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewBoxDrawingShapes,
    testing::Values(
        ShapeCase{"horizontal", 196, {{cx, cy, kWidth, cy}, {cx, cy, 0, cy}}},
        ShapeCase{"tee", 194, {{cx, cy, kWidth, cy}, {cx, cy, cx, kHeight}}},
        // Outer lines of a double corner meet at the outer corner, inner lines at the inner one.
        ShapeCase{"double_top_left",
                  201,
                  {{cx - g, cy - g, kWidth, cy - g},
                   {cx + g, cy + g, kWidth, cy + g},
                   {cx - g, cy - g, cx - g, kHeight},
                   {cx + g, cy + g, cx + g, kHeight}}},
        // A double tee's top line runs through; the arm below opens it between its lines.
        ShapeCase{"double_tee",
                  203,
                  {{cx - g, cy - g, kWidth, cy - g},
                   {cx + g, cy - g, 0, cy - g},
                   {cx + g, cy + g, kWidth, cy + g},
                   {cx - g, cy + g, 0, cy + g}}},
        // A single line meeting a double one ends on the nearer of its lines.
        ShapeCase{"single_down_double_across", 209, {{cx, cy + g, cx, kHeight}}},
        ShapeCase{"single_right_double_up_and_down", 199, {{cx + g, cy, kWidth, cy}}},
        ShapeCase{"single_right_double_up", 211, {{cx - g, cy, kWidth, cy}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PreviewBoxDrawing, BlockElementsFillTheirPartOfTheCell) {
  EXPECT_EQ(block_fill(219, 4, 8)->coverage, 1);
  EXPECT_EQ(block_fill(220, 4, 8)->y0, 4);
  EXPECT_EQ(block_fill(221, 4, 8)->x1, 2);
  EXPECT_EQ(block_fill(177, 4, 8)->coverage, 0.5);
  EXPECT_FALSE(block_fill(196, 4, 8));
  EXPECT_FALSE(box_arms(219));
  EXPECT_FALSE(box_arms('-'));
}

}  // namespace
}  // namespace card_preview
