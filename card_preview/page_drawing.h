#pragma once
// A printed page drawn with cairo, for the PDF writer and the PNG images alike. Text is set in
// DejaVu Sans Mono, each character centred in its cell and stretched to the pitch; box-drawing
// characters and block elements are drawn as lines and fills that reach the cell edges, so
// frames join across cells. Units are points, the origin at the page's top-left corner.

#include <cairo.h>

#include <array>
#include <memory>
#include <string_view>

#include "card_preview/printed_page.h"
#include "card_preview/sheet_layout.h"

namespace card_preview {

inline constexpr double kPointsPerInch = 72;

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;

// Throws RenderError naming `what` when cairo reports a failure.
void check(cairo_status_t status, std::string_view what);

class Face;

// The four faces of the font (plain, bold, italic, bold italic), made as they are first used.
class Fonts {
 public:
  Fonts();
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  Face& face(const TextStyle& style);

  // What the text of a page of this size can cover, in inches of the page: the page, and
  // beyond its top and bottom edges the parts of the letters of a first line (accents above
  // the capitals) and of a last line (tails) that stand outside their cells, in any face.
  Box reach(double width_in, double height_in);

 private:
  std::array<std::unique_ptr<Face>, 4> faces_;
};

// Draws the page, clipped to `clip` (in inches of the page).
void draw_page(cairo_t* cr, const Page& page, Fonts& fonts, const Box& clip);

}  // namespace card_preview
