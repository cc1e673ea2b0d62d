#pragma once
// The cards as a PDF document made card by card, on the paper chosen (sheet_layout.h): a page a
// card inside a margin, or two cards a Letter or A4 sheet with cut marks.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "card_preview/printed_page.h"
#include "card_preview/sheet_layout.h"

namespace card_preview {

// Receives the bytes of a file as they are made; it may throw to stop the drawing.
using ByteSink = std::function<void(std::string_view)>;

// A PDF document whose bytes are handed to the sink as they are ready: each sheet goes out when
// its last card is drawn, so memory does not grow with the number of cards beyond a few bytes a
// page. Throws RenderError when cairo fails, PaperError when a card does not fit the paper, or
// what the sink threw.
class PdfWriter {
 public:
  PdfWriter(ByteSink sink, const PaperChoice& paper);
  // Without finish(), the sink gets nothing more.
  ~PdfWriter();
  PdfWriter(const PdfWriter&) = delete;
  PdfWriter& operator=(const PdfWriter&) = delete;

  // The next card, in the next slot of the sheet (a new sheet when the last is full).
  void add_page(const Page& page);
  // Ends the document; throws RenderError when it has no card.
  void finish();
  std::size_t cards() const;
  // The PDF's pages: one a card on card paper, one for every two cards on a sheet.
  std::size_t sheets() const;

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

// The PDF file's bytes for all the pages at once.
std::string render_pdf(const std::vector<Page>& pages, const PaperChoice& paper);

}  // namespace card_preview
