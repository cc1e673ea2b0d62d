#include "card_preview/box_drawing.h"

#include <algorithm>
#include <array>

namespace card_preview {
namespace {

constexpr LineWeight o = LineWeight::none;
constexpr LineWeight s = LineWeight::single;
constexpr LineWeight t = LineWeight::twin;

// Left, right, up, down for the codes 179 to 218.
constexpr std::array<BoxArms, 40> kBoxArms = {{
    {o, o, s, s},  // 179 │
    {s, o, s, s},  // 180 ┤
    {t, o, s, s},  // 181 ╡
    {s, o, t, t},  // 182 ╢
    {s, o, o, t},  // 183 ╖
    {t, o, o, s},  // 184 ╕
    {t, o, t, t},  // 185 ╣
    {o, o, t, t},  // 186 ║
    {t, o, o, t},  // 187 ╗
    {t, o, t, o},  // 188 ╝
    {s, o, t, o},  // 189 ╜
    {t, o, s, o},  // 190 ╛
    {s, o, o, s},  // 191 ┐
    {o, s, s, o},  // 192 └
    {s, s, s, o},  // 193 ┴
    {s, s, o, s},  // 194 ┬
    {o, s, s, s},  // 195 ├
    {s, s, o, o},  // 196 ─
    {s, s, s, s},  // 197 ┼
    {o, t, s, s},  // 198 ╞
    {o, s, t, t},  // 199 ╟
    {o, t, t, o},  // 200 ╚
    {o, t, o, t},  // 201 ╔
    {t, t, t, o},  // 202 ╩
    {t, t, o, t},  // 203 ╦
    {o, t, t, t},  // 204 ╠
    {t, t, o, o},  // 205 ═
    {t, t, t, t},  // 206 ╬
    {t, t, s, o},  // 207 ╧
    {s, s, t, o},  // 208 ╨
    {t, t, o, s},  // 209 ╤
    {s, s, o, t},  // 210 ╥
    {o, s, t, o},  // 211 ╙
    {o, t, s, o},  // 212 ╘
    {o, t, o, s},  // 213 ╒
    {o, s, o, t},  // 214 ╓
    {s, s, t, t},  // 215 ╫
    {t, t, s, s},  // 216 ╪
    {s, o, s, o},  // 217 ┘
    {o, s, o, s},  // 218 ┌
}};

bool present(LineWeight w) { return w != LineWeight::none; }

// One arm, described along its own axis: it runs from the cell's centre `centre` towards the
// edge `edge` (direction `sign`). Its lines lie at -gap (side a) and +gap (side b) across the
// axis; `side_a` and `side_b` are the perpendicular arms on those sides, `opposite` the arm
// that continues it through the centre. `make` turns (along, across) into a segment.
template <typename Make>
void add_arm(std::vector<LineSegment>& out, LineWeight weight, LineWeight opposite,
             LineWeight side_a, LineWeight side_b, double centre, double across_centre, double edge,
             double sign, double gap, Make make) {
  if (!present(weight)) return;
  auto offset = [gap](LineWeight w) { return w == LineWeight::twin ? gap : 0.0; };
  if (weight == LineWeight::single) {
    // A single line runs on to the farthest line it has to meet.
    double start = 0;
    if (!present(opposite)) {
      if (present(side_a) && present(side_b)) {
        start = std::max(offset(side_a), offset(side_b));
      } else if (present(side_a)) {
        start = -offset(side_a);
      } else if (present(side_b)) {
        start = -offset(side_b);
      }
    }
    out.push_back(make(centre + sign * start, edge, across_centre));
    return;
  }
  // Each line of a double arm ends on the near line of the perpendicular arm on its side, or
  // turns the outer corner into the far line of the arm on the other side.
  auto start_for = [&](LineWeight near, LineWeight far) {
    if (present(near)) return offset(near);
    if (present(far)) return -offset(far);
    return 0.0;
  };
  out.push_back(make(centre + sign * start_for(side_a, side_b), edge, across_centre - gap));
  out.push_back(make(centre + sign * start_for(side_b, side_a), edge, across_centre + gap));
}

}  // namespace

bool is_graphic_code(unsigned char code) { return code >= 176 && code <= 223; }

std::optional<BoxArms> box_arms(unsigned char code) {
  if (code < 179 || code > 218) return std::nullopt;
  return kBoxArms[code - 179];
}

std::vector<LineSegment> box_segments(const BoxArms& arms, double width, double height,
                                      double twin_gap) {
  std::vector<LineSegment> out;
  const double cx = width / 2;
  const double cy = height / 2;
  auto horizontal = [](double from, double to, double y) { return LineSegment{from, y, to, y}; };
  auto vertical = [](double from, double to, double x) { return LineSegment{x, from, x, to}; };
  add_arm(out, arms.right, arms.left, arms.up, arms.down, cx, cy, width, 1, twin_gap, horizontal);
  add_arm(out, arms.left, arms.right, arms.up, arms.down, cx, cy, 0, -1, twin_gap, horizontal);
  add_arm(out, arms.down, arms.up, arms.left, arms.right, cy, cx, height, 1, twin_gap, vertical);
  add_arm(out, arms.up, arms.down, arms.left, arms.right, cy, cx, 0, -1, twin_gap, vertical);
  return out;
}

std::optional<BlockFill> block_fill(unsigned char code, double width, double height) {
  switch (code) {
    case 176:
      return BlockFill{0, 0, width, height, 0.25};
    case 177:
      return BlockFill{0, 0, width, height, 0.5};
    case 178:
      return BlockFill{0, 0, width, height, 0.75};
    case 219:
      return BlockFill{0, 0, width, height, 1};
    case 220:
      return BlockFill{0, height / 2, width, height, 1};
    case 221:
      return BlockFill{0, 0, width / 2, height, 1};
    case 222:
      return BlockFill{width / 2, 0, width, height, 1};
    case 223:
      return BlockFill{0, 0, width, height / 2, 1};
    default:
      return std::nullopt;
  }
}

}  // namespace card_preview
