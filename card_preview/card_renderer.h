#pragma once
// Printed pages drawn with cairo as PNG images, one a card, and what the drawing of the PDF
// (pdf_writer.h) and of the images shares: its error and its font caches.

#include <stdexcept>
#include <string>

#include "card_preview/printed_page.h"

namespace card_preview {

class RenderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ImageOptions {
  double dpi = 150;
  bool outline = false;  // a thin grey line along the card's edge, for viewing on screen
};

// One card as the bytes of a PNG file, white paper, at options.dpi. Throws RenderError when the
// image would be too large for cairo or cairo fails.
std::string render_png(const Page& page, const ImageOptions& options);

// Frees the font caches of cairo and fontconfig, so that a leak checker finds nothing left at
// the end of the program. Call it last, when no drawing is under way.
void release_drawing_caches();

}  // namespace card_preview
