/*
 * Builds a PDF card by card on a cairo stream surface, which hands its bytes to the sink through
 * Document::write. add_page() draws into the next slot of the current sheet. A sheet goes out when
 * its slots are full, when a card of another size arrives, or in finish(). What the sink throws is
 * held in the Document and thrown again by check_pdf() once cairo has returned.
 */
#include "card_preview/pdf_writer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <exception>
#include <optional>
#include <stdexcept>

#include "card_preview/card_renderer.h"
#include "card_preview/page_drawing.h"

namespace card_preview {
namespace {

constexpr double kCutMarkWidthPt = 0.5;

void draw_cut_marks(cairo_t* cr, const std::vector<CutMark>& marks) {
  if (marks.empty()) return;
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, kCutMarkWidthPt);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const CutMark& mark : marks) {
    cairo_move_to(cr, mark.x0_in * kPointsPerInch, mark.y0_in * kPointsPerInch);
    cairo_line_to(cr, mark.x1_in * kPointsPerInch, mark.y1_in * kPointsPerInch);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

struct PdfWriter::Document {
  ByteSink sink;
  PaperChoice paper;
  std::exception_ptr failure;  // what the sink threw
  bool abandoned = false;      // the sink is no longer to be called
  Surface surface;
  Context cr;
  Fonts fonts;
  std::optional<SheetLayout> layout;  // for the size of the cards drawn last
  std::size_t on_sheet = 0;           // cards on the sheet being drawn
  std::size_t cards = 0;
  std::size_t sheets = 0;

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* document = static_cast<Document*>(closure);
    // After a failure nothing more reaches the sink, so it never gets bytes that follow a gap.
    if (document->abandoned || document->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
      document->sink(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
      // An exception must not travel through cairo's C code, so it is stored here and cairo only
      // sees a write error.
      document->failure = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void check_pdf(cairo_status_t status) {
    // The sink's own exception goes first, because cairo's status would merely say that writing
    // failed.
    if (failure) std::rethrow_exception(failure);
    check(status, "PDF");
  }

  // The layout for cards of this page's size.
  const SheetLayout& layout_for(const Page& page) {
    if (layout && layout->card_width_in == page.width_in &&
        layout->card_height_in == page.height_in) {
      return *layout;
    }
    // The old sheet must go out before `layout` is replaced, since its cut marks are computed from
    // the old layout.
    end_sheet();
    const bool scaled = paper.paper == Paper::kCard && paper.margin_in > 0;
    const Box reach = scaled ? fonts.reach(page.width_in, page.height_in)
                             : Box{0, 0, page.width_in, page.height_in};
    layout = lay_out_cards(paper, page.width_in, page.height_in, reach);
    return *layout;
  }

  // Puts the cut marks of the cards drawn on the sheet, and the sheet out.
  void end_sheet() {
    // Without this test, finish() after a full sheet would add a blank page.
    if (on_sheet == 0) return;
    draw_cut_marks(cr.get(), layout->cut_marks(on_sheet));
    cairo_show_page(cr.get());
    check_pdf(cairo_status(cr.get()));
    on_sheet = 0;
    ++sheets;
  }
};

PdfWriter::PdfWriter(ByteSink sink, const PaperChoice& paper)
    : document_(std::make_unique<Document>()) {
  document_->sink = std::move(sink);
  document_->paper = paper;
}

PdfWriter::~PdfWriter() {
  // Destroying an unfinished surface ends the document: not into a file being abandoned.
  document_->abandoned = true;
  // The context holds its own reference to the surface, so the surface ends only when both are
  // released.
  document_->cr.reset();
  document_->surface.reset();
}

void PdfWriter::add_page(const Page& page) {
  Document& d = *document_;
  if (d.abandoned) throw std::logic_error("a page added to a finished PDF");
  const SheetLayout& layout = d.layout_for(page);
  const double width = layout.width_in * kPointsPerInch;
  const double height = layout.height_in * kPointsPerInch;
  if (!d.surface) {
    // The surface waits for the first card because its size comes from the layout. cairo keeps the
    // Document's address for its callbacks, so the Document must stay where it is.
    d.surface.reset(cairo_pdf_surface_create_for_stream(Document::write, &d, width, height));
    d.check_pdf(cairo_surface_status(d.surface.get()));
    cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_TITLE, "Index cards");
    cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_CREATOR, "zeb-preview");
    d.cr.reset(cairo_create(d.surface.get()));
  }
  // cairo lets a page's size change only before anything is drawn on it, hence at the first slot.
  if (d.on_sheet == 0) cairo_pdf_surface_set_size(d.surface.get(), width, height);
  const CardSlot& slot = layout.slots[d.on_sheet];
  cairo_t* cr = d.cr.get();
  if (slot.unmoved()) {
    draw_page(cr, page, d.fonts, slot.clip);
  } else {
    cairo_save(cr);
    // Moving comes before scaling, so the offset itself isn't scaled. With an offset of 14.4 pt
    // and a scale of 0.9, a point at 72 pt lands at 14.4 + 64.8 = 79.2 pt.
    cairo_translate(cr, slot.left_in * kPointsPerInch, slot.top_in * kPointsPerInch);
    cairo_scale(cr, slot.scale, slot.scale);
    draw_page(cr, page, d.fonts, slot.clip);
    cairo_restore(cr);
  }
  ++d.cards;
  if (++d.on_sheet == layout.slots.size()) {
    d.end_sheet();
  } else {
    d.check_pdf(cairo_status(cr));
  }
}

void PdfWriter::finish() {
  Document& d = *document_;
  if (d.cards == 0) throw RenderError("no card to draw");
  if (d.abandoned) return;
  d.end_sheet();
  d.cr.reset();
  // Finishing still writes the end of the document through the sink, so `abandoned` may be set
  // only afterwards. It then makes a second finish() return at once.
  cairo_surface_finish(d.surface.get());
  d.check_pdf(cairo_surface_status(d.surface.get()));
  d.abandoned = true;
}

std::size_t PdfWriter::cards() const { return document_->cards; }
std::size_t PdfWriter::sheets() const { return document_->sheets; }

std::string render_pdf(const std::vector<Page>& pages, const PaperChoice& paper) {
  if (pages.empty()) throw RenderError("no card to draw");
  std::string bytes;
  PdfWriter writer([&bytes](std::string_view piece) { bytes.append(piece); }, paper);
  for (const Page& page : pages) writer.add_page(page);
  writer.finish();
  return bytes;
}

}  // namespace card_preview
