#pragma once
// Draws printed pages with cairo: a PDF document with one page per card, or one PNG image per
// card. Text is set in DejaVu Sans Mono, each character centred in its cell and stretched to the
// pitch; box-drawing characters and block elements are drawn as lines and fills that reach the
// cell edges, so frames join across cells.

#include <cstddef>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// Receives the bytes of a file as they are made; it may throw to stop the drawing.
using ByteSink = std::function<void(std::string_view)>;

// A PDF document made page by page, its bytes handed to the sink as they are ready: pages of
// each card's size (6x4 inches is 432x288 points). Memory does not grow with the page count
// beyond a few bytes a page. Throws RenderError when cairo fails, or what the sink threw.
class PdfWriter {
 public:
  explicit PdfWriter(ByteSink sink);
  // Without finish(), the sink gets nothing more.
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  void add_page(const Page& page);
  // Ends the document; throws RenderError when it has no page.
  void finish();
  std::size_t pages() const;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

// The PDF file's bytes for all the pages at once.
std::string render_pdf(const std::vector<Page>& pages);

// One card as the bytes of a PNG file, white paper, at options.dpi. Throws RenderError when the
// image would be too large for cairo or cairo fails.
std::string render_png(const Page& page, const ImageOptions& options);

// Frees the font caches of cairo and fontconfig, so that a leak checker finds nothing left at
// the end of the program. Call it last, when no drawing is under way.
void release_drawing_caches();

}  // namespace card_preview
