/*
 * Draws a page onto a cairo context: first the text runs, then the graphic cells, light before
 * bold, and last the underlines of graphic cells. Positions arrive in inches and are turned into
 * points on the way. Fonts makes a Face when a style first needs it and keeps it with its glyph
 * indexes, so a Fonts object shared by many pages measures a face once. Text is scaled by the
 * proportions measured there, which is how it fits the cells.
 */
#include "card_preview/page_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "card_preview/box_drawing.h"
#include "card_preview/card_renderer.h"
#include "dos/cp437.h"

namespace card_preview {
namespace {

constexpr const char* kFontFamily = "DejaVu Sans Mono";
// A 9-pin character: capitals seven dots tall, standing on the seventh dot row.
constexpr double kBaselinePt = 7;
constexpr double kCapHeightPt = 6.6;
constexpr double kUnderlinePt = 8.4;
constexpr double kUnderlineWidthPt = 0.7;
constexpr double kRuleWidthPt = 0.9;
constexpr double kBoldRuleWidthPt = 1.3;
constexpr double kTwinGapPt = 1.2;

struct FontFaceCloser {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceCloser>;

}  // namespace

void check(cairo_status_t status, std::string_view what) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw RenderError(std::string(what) + ": " + cairo_status_to_string(status));
  }
}

// One of the four faces of the font, with its glyph indexes and proportions.
class Face {
 public:
  Face(bool bold, bool italic)
      : face_(cairo_toy_font_face_create(
            kFontFamily, italic ? CAIRO_FONT_SLANT_OBLIQUE : CAIRO_FONT_SLANT_NORMAL,
            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL)) {
    check(cairo_font_face_status(face_.get()), "font");
    // Measure at 100 units without hinting: advance of a character and height of a capital.
    cairo_matrix_t size, identity;
    cairo_matrix_init_scale(&size, 100, 100);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    // Metric hinting would round an advance to whole units, reading 60.2 as 60, and the error
    // would go into the width of every character.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    measuring_ = cairo_scaled_font_create(face_.get(), &size, &identity, options);
    cairo_font_options_destroy(options);
    check(cairo_scaled_font_status(measuring_), "font");
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(measuring_, "H", &extents);
    // Advance and cap height are divisors in draw_run and Fonts::reach, so a font that reports
    // nothing for "H" gets plausible proportions instead of zero.
    advance_ = extents.x_advance > 0 ? extents.x_advance / 100 : 0.6;
    cap_height_ = extents.height > 0 ? extents.height / 100 : 0.73;
    cairo_font_extents_t font;
    cairo_scaled_font_extents(measuring_, &font);
    ascent_ = font.ascent / 100;
    descent_ = font.descent / 100;
  }
  ~Face() { cairo_scaled_font_destroy(measuring_); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  cairo_font_face_t* get() const { return face_.get(); }
  double advance() const { return advance_; }
  double cap_height() const { return cap_height_; }
  // How far the font's letters reach above and below the baseline.
  double ascent() const { return ascent_; }
  double descent() const { return descent_; }

  // Looks a character up once and remembers its index, failures included: a character that can't
  // be converted is kept as index 0 and not tried again. If the conversion gives several glyphs,
  // the first one counts.
  unsigned long glyph(char32_t c) {
    auto found = glyphs_.find(c);
    if (found != glyphs_.end()) return found->second;
    std::string utf8;
    dos::append_utf8(utf8, c);
    // A null pointer makes cairo allocate the array itself. It is freed below whether or not the
    // conversion worked, as cairo_glyph_free accepts null.
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long index = 0;
    if (cairo_scaled_font_text_to_glyphs(measuring_, 0, 0, utf8.data(), int(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count >= 1) {
      index = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
    glyphs_.emplace(c, index);
    return index;
  }

 private:
  FontFace face_;
  cairo_scaled_font_t* measuring_ = nullptr;
  double advance_ = 0.6;
  double cap_height_ = 0.73;
  double ascent_ = 0;
  double descent_ = 0;
  std::unordered_map<char32_t, unsigned long> glyphs_;
};

Fonts::Fonts() = default;
Fonts::~Fonts() = default;

Face& Fonts::face(const TextStyle& style) {
  // Bold adds 1 and italic adds 2, so bold italic is slot 3. Underline has no part in the choice,
  // because it is drawn as a rectangle.
  auto& slot = faces_[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
  if (!slot) slot = std::make_unique<Face>(style.bold, style.italic);
  return *slot;
}

Box Fonts::reach(double width_in, double height_in) {
  // Starting from zero keeps the box at least as tall as the page, even if the letters of all
  // faces stay inside their cells.
  double above_pt = 0, below_pt = 0;
  for (bool bold : {false, true}) {
    for (bool italic : {false, true}) {
      const Face& f = face(TextStyle{bold, italic, false});
      // The font size that gives capitals their height. With a cap height of 0.73 it is 6.6 / 0.73
      // = 9.04 pt; an ascent of 0.93 then reaches 8.41 pt above the baseline, which is 1.41 pt
      // above the top of the cell.
      const double em = kCapHeightPt / f.cap_height();
      above_pt = std::max(above_pt, f.ascent() * em - kBaselinePt);
      below_pt =
          std::max(below_pt, kBaselinePt + f.descent() * em - kCellHeightIn * kPointsPerInch);
    }
  }
  // The top is negative because y grows downwards from the page's upper edge.
  return Box{0, -above_pt / kPointsPerInch, width_in, height_in + below_pt / kPointsPerInch};
}

namespace {

void draw_run(cairo_t* cr, const TextRun& run, Fonts& fonts, std::vector<cairo_glyph_t>& glyphs) {
  Face& face = fonts.face(run.style);
  const double cell = run.cell_width_in * kPointsPerInch;
  const double x = run.x_in * kPointsPerInch;
  const double top = run.y_in * kPointsPerInch;
  cairo_matrix_t matrix;
  // Width and height are scaled apart: the advance has to equal the cell, the capitals have to
  // keep their height. A cell of 7.2 pt and an advance of 0.6 give a horizontal scale of 12, while
  // a cap height of 0.73 gives a vertical one of 9.04.
  cairo_matrix_init_scale(&matrix, cell / face.advance(), kCapHeightPt / face.cap_height());
  cairo_set_font_face(cr, face.get());
  cairo_set_font_matrix(cr, &matrix);
  // The caller's vector is reused from run to run, which saves allocating one for each.
  glyphs.clear();
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    // Each place is computed from the cell's index, not by adding up advances, so rounding doesn't
    // build up along a long run.
    glyphs.push_back(cairo_glyph_t{face.glyph(run.text[i]), x + static_cast<double>(i) * cell,
                                   top + kBaselinePt});
  }
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  if (run.style.underline) {
    // The rectangle is centred on the underline's height, from 8.05 to 8.75 pt below the cell top,
    // and spans the whole run, spaces included.
    cairo_rectangle(cr, x, top + kUnderlinePt - kUnderlineWidthPt / 2,
                    cell * static_cast<double>(run.text.size()), kUnderlineWidthPt);
    cairo_fill(cr);
  }
}

// A line of a frame along one axis: from `from` to `to` at `at` across it.
struct AxisLine {
  double at, from, to;
};

// Joins the lines that lie on one another or touch end to end: a frame of a hundred cells
// becomes one line instead of a hundred, for a PDF a fraction of the size and drawing work.
void join_lines(std::vector<AxisLine>& lines) {
  constexpr double kSlack = 1e-6;  // rounding of cell positions, in points
  // After sorting by position and then by start, a line needs comparing only with the last one
  // kept.
  std::sort(lines.begin(), lines.end(), [](const AxisLine& a, const AxisLine& b) {
    return a.at != b.at ? a.at < b.at : a.from < b.from;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (kept > 0) {
      AxisLine& last = lines[kept - 1];
      // Cells of 7.2 pt give 0 to 7.2 and 7.2 to 14.4, which become a single line from 0 to 14.4.
      if (std::abs(lines[i].at - last.at) <= kSlack && lines[i].from <= last.to + kSlack) {
        // The maximum matters when the new line lies wholly inside the last one, which must not
        // get shorter.
        last.to = std::max(last.to, lines[i].to);
        continue;
      }
    }
    // Compacts in place: `kept` never passes `i`, so no line is overwritten before it has been
    // read.
    lines[kept++] = lines[i];
  }
  lines.resize(kept);
}

// All graphic cells of one weight go into one path, stroked once, so that lines meeting at cell
// edges are a single shape without seams.
void draw_graphics(cairo_t* cr, const Page& page, bool bold) {
  const double height = kCellHeightIn * kPointsPerInch;
  std::vector<AxisLine> horizontal, vertical;
  for (const GraphicCell& cell : page.graphics) {
    if (cell.style.bold != bold) continue;
    const double x = cell.x_in * kPointsPerInch;
    const double y = cell.y_in * kPointsPerInch;
    const double width = cell.cell_width_in * kPointsPerInch;
    if (auto arms = box_arms(cell.code)) {
      // Narrow cells get a smaller gap. A 6 pt cell allows 1.71 and keeps the full 1.2, whereas a
      // 4 pt cell is held to 1.14.
      const double gap = std::min(kTwinGapPt, width / 3.5);
      for (const LineSegment& s : box_segments(*arms, width, height, gap)) {
        // A segment that isn't level is taken as vertical, with x0 alone as its position, so
        // box_segments must return only segments along an axis. The ends are put in ascending
        // order because join_lines relies on `from` being the smaller.
        if (s.y0 == s.y1) {
          horizontal.push_back({y + s.y0, x + std::min(s.x0, s.x1), x + std::max(s.x0, s.x1)});
        } else {
          vertical.push_back({x + s.x0, y + std::min(s.y0, s.y1), y + std::max(s.y0, s.y1)});
        }
      }
    }
  }
  if (!horizontal.empty() || !vertical.empty()) {
    join_lines(horizontal);
    join_lines(vertical);
    for (const AxisLine& line : horizontal) {
      cairo_move_to(cr, line.from, line.at);
      cairo_line_to(cr, line.to, line.at);
    }
    for (const AxisLine& line : vertical) {
      cairo_move_to(cr, line.at, line.from);
      cairo_line_to(cr, line.at, line.to);
    }
    cairo_set_line_width(cr, bold ? kBoldRuleWidthPt : kRuleWidthPt);
    // Square caps lengthen each end by half the line width, 0.45 pt for light rules. That fills
    // the corner where a horizontal and a vertical line end at the same point, as they are
    // separate pieces of the path.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  for (const GraphicCell& cell : page.graphics) {
    if (cell.style.bold != bold) continue;
    const double width = cell.cell_width_in * kPointsPerInch;
    if (auto fill = block_fill(cell.code, width, height)) {
      const double x = cell.x_in * kPointsPerInch;
      const double y = cell.y_in * kPointsPerInch;
      // The fill's coverage becomes the opacity of the black. Without the save and restore, that
      // paler source would stay set for whatever is drawn next.
      cairo_save(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, fill->coverage);
      cairo_rectangle(cr, x + fill->x0, y + fill->y0, fill->x1 - fill->x0, fill->y1 - fill->y0);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
}

// Uses the same height and thickness as draw_run, so an underline runs on evenly where text and
// graphic cells meet. The rectangles are gathered into one path and filled together.
void draw_underlines_of_graphics(cairo_t* cr, const Page& page) {
  for (const GraphicCell& cell : page.graphics) {
    if (!cell.style.underline) continue;
    cairo_rectangle(cr, cell.x_in * kPointsPerInch,
                    cell.y_in * kPointsPerInch + kUnderlinePt - kUnderlineWidthPt / 2,
                    cell.cell_width_in * kPointsPerInch, kUnderlineWidthPt);
  }
  cairo_fill(cr);
}

}  // namespace

void draw_page(cairo_t* cr, const Page& page, Fonts& fonts, const Box& clip) {
  // The rectangle goes through the transformation in force, so the clip moves and shrinks with a
  // card that the caller has placed on a sheet.
  cairo_rectangle(cr, clip.left * kPointsPerInch, clip.top * kPointsPerInch,
                  clip.width() * kPointsPerInch, clip.height() * kPointsPerInch);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::vector<cairo_glyph_t> glyphs;
  for (const TextRun& run : page.runs) draw_run(cr, run, fonts, glyphs);
  draw_graphics(cr, page, false);
  draw_graphics(cr, page, true);
  draw_underlines_of_graphics(cr, page);
  // Resetting drops the caller's own clip as well. A caller that needs one afterwards has to wrap
  // the call in cairo_save and cairo_restore.
  cairo_reset_clip(cr);
}

}  // namespace card_preview
