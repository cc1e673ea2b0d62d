#include "card_preview/card_renderer.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <csetjmp>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "card_preview/box_drawing.h"
#include "dos/cp437.h"

namespace card_preview {
namespace {

constexpr double kPointsPerInch = 72;
constexpr const char* kFontFamily = "DejaVu Sans Mono";
// A 9-pin character: capitals seven dots tall, standing on the seventh dot row.
constexpr double kBaselinePt = 7;
constexpr double kCapHeightPt = 6.6;
constexpr double kUnderlinePt = 8.4;
constexpr double kUnderlineWidthPt = 0.7;
constexpr double kRuleWidthPt = 0.9;
constexpr double kBoldRuleWidthPt = 1.3;
constexpr double kTwinGapPt = 1.2;
constexpr int kMaxImageSide = 32767;  // cairo's limit for image surfaces
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilters = PNG_FILTER_NONE;

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextCloser {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct FontFaceCloser {
  void operator()(cairo_font_face_t* f) const { cairo_font_face_destroy(f); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;
using Context = std::unique_ptr<cairo_t, ContextCloser>;
using FontFace = std::unique_ptr<cairo_font_face_t, FontFaceCloser>;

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
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    measuring_ = cairo_scaled_font_create(face_.get(), &size, &identity, options);
    cairo_font_options_destroy(options);
    check(cairo_scaled_font_status(measuring_), "font");
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(measuring_, "H", &extents);
    advance_ = extents.x_advance > 0 ? extents.x_advance / 100 : 0.6;
    cap_height_ = extents.height > 0 ? extents.height / 100 : 0.73;
  }
  ~Face() { cairo_scaled_font_destroy(measuring_); }
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;

  cairo_font_face_t* get() const { return face_.get(); }
  double advance() const { return advance_; }
  double cap_height() const { return cap_height_; }

  unsigned long glyph(char32_t c) {
    auto found = glyphs_.find(c);
    if (found != glyphs_.end()) return found->second;
    std::string utf8;
    dos::append_utf8(utf8, c);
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
  std::unordered_map<char32_t, unsigned long> glyphs_;
};

class Fonts {
 public:
  Face& face(const TextStyle& style) {
    auto& slot = faces_[(style.bold ? 1 : 0) + (style.italic ? 2 : 0)];
    if (!slot) slot = std::make_unique<Face>(style.bold, style.italic);
    return *slot;
  }

 private:
  std::array<std::unique_ptr<Face>, 4> faces_;
};

void draw_run(cairo_t* cr, const TextRun& run, Fonts& fonts, std::vector<cairo_glyph_t>& glyphs) {
  Face& face = fonts.face(run.style);
  const double cell = run.cell_width_in * kPointsPerInch;
  const double x = run.x_in * kPointsPerInch;
  const double top = run.y_in * kPointsPerInch;
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, cell / face.advance(), kCapHeightPt / face.cap_height());
  cairo_set_font_face(cr, face.get());
  cairo_set_font_matrix(cr, &matrix);
  glyphs.clear();
  for (std::size_t i = 0; i < run.text.size(); ++i) {
    glyphs.push_back(cairo_glyph_t{face.glyph(run.text[i]), x + i * cell, top + kBaselinePt});
  }
  if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), int(glyphs.size()));
  if (run.style.underline) {
    cairo_rectangle(cr, x, top + kUnderlinePt - kUnderlineWidthPt / 2, cell * run.text.size(),
                    kUnderlineWidthPt);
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
  std::sort(lines.begin(), lines.end(), [](const AxisLine& a, const AxisLine& b) {
    return a.at != b.at ? a.at < b.at : a.from < b.from;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (kept > 0) {
      AxisLine& last = lines[kept - 1];
      if (std::abs(lines[i].at - last.at) <= kSlack && lines[i].from <= last.to + kSlack) {
        last.to = std::max(last.to, lines[i].to);
        continue;
      }
    }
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
      const double gap = std::min(kTwinGapPt, width / 3.5);
      for (const LineSegment& s : box_segments(*arms, width, height, gap)) {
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
      cairo_save(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, fill->coverage);
      cairo_rectangle(cr, x + fill->x0, y + fill->y0, fill->x1 - fill->x0, fill->y1 - fill->y0);
      cairo_fill(cr);
      cairo_restore(cr);
    }
  }
}

void draw_underlines_of_graphics(cairo_t* cr, const Page& page) {
  for (const GraphicCell& cell : page.graphics) {
    if (!cell.style.underline) continue;
    cairo_rectangle(cr, cell.x_in * kPointsPerInch,
                    cell.y_in * kPointsPerInch + kUnderlinePt - kUnderlineWidthPt / 2,
                    cell.cell_width_in * kPointsPerInch, kUnderlineWidthPt);
  }
  cairo_fill(cr);
}

// Draws the page in points, origin at its top-left corner.
void draw_page(cairo_t* cr, const Page& page, Fonts& fonts) {
  cairo_rectangle(cr, 0, 0, page.width_in * kPointsPerInch, page.height_in * kPointsPerInch);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  std::vector<cairo_glyph_t> glyphs;
  for (const TextRun& run : page.runs) draw_run(cr, run, fonts, glyphs);
  draw_graphics(cr, page, false);
  draw_graphics(cr, page, true);
  draw_underlines_of_graphics(cr, page);
  cairo_reset_clip(cr);
}

// libpng reports errors through a jump; the message is kept for the exception thrown after it.
struct PngFailure {
  std::string message = "PNG: cannot encode the image";
};

void png_error_handler(png_structp png, png_const_charp message) {
  static_cast<PngFailure*>(png_get_error_ptr(png))->message = std::string("PNG: ") + message;
  png_longjmp(png, 1);
}

void png_warning_handler(png_structp, png_const_charp) {}

void png_append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

void png_no_flush(png_structp) {}

// The A8 image as an 8-bit grey PNG. Encoding is most of the time spent on an image: zlib's
// fastest level without row filters takes a third of the time of zlib's default level with
// adaptive filters (cairo's choice), and for print on white paper the files are only about a
// fifth larger.
std::string encode_grey_png(cairo_surface_t* image) {
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  std::vector<png_bytep> rows(static_cast<std::size_t>(height), nullptr);
  for (int y = 0; y < height; ++y) rows[std::size_t(y)] = data + std::ptrdiff_t(y) * stride;

  PngFailure failure;
  std::string bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, png_error_handler,
                                            png_warning_handler);
  if (!png) throw RenderError(failure.message);
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    throw RenderError(failure.message);
  }
  png_set_write_fn(png, &bytes, png_append, png_no_flush);
  png_set_compression_level(png, kPngCompressionLevel);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kPngFilters);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace

struct PdfWriter::Document {
  ByteSink sink;
  std::exception_ptr failure;  // what the sink threw
  bool abandoned = false;      // the sink is no longer to be called
  Surface surface;
  Context cr;
  Fonts fonts;
  std::size_t pages = 0;

  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* document = static_cast<Document*>(closure);
    if (document->abandoned || document->failure) return CAIRO_STATUS_WRITE_ERROR;
    try {
      document->sink(std::string_view(reinterpret_cast<const char*>(data), length));
    } catch (...) {
      document->failure = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }

  void check_pdf(cairo_status_t status) {
    if (failure) std::rethrow_exception(failure);
    check(status, "PDF");
  }
};

PdfWriter::PdfWriter(ByteSink sink) : document_(std::make_unique<Document>()) {
  document_->sink = std::move(sink);
}

PdfWriter::~PdfWriter() {
  // Destroying an unfinished surface ends the document: not into a file being abandoned.
  document_->abandoned = true;
  document_->cr.reset();
  document_->surface.reset();
}

void PdfWriter::add_page(const Page& page) {
  Document& d = *document_;
  if (d.abandoned) throw std::logic_error("a page added to a finished PDF");
  const double width = page.width_in * kPointsPerInch;
  const double height = page.height_in * kPointsPerInch;
  if (!d.surface) {
    d.surface.reset(cairo_pdf_surface_create_for_stream(Document::write, &d, width, height));
    d.check_pdf(cairo_surface_status(d.surface.get()));
    cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_TITLE, "Index cards");
    cairo_pdf_surface_set_metadata(d.surface.get(), CAIRO_PDF_METADATA_CREATOR, "zeb-preview");
    d.cr.reset(cairo_create(d.surface.get()));
  }
  cairo_pdf_surface_set_size(d.surface.get(), width, height);
  draw_page(d.cr.get(), page, d.fonts);
  cairo_show_page(d.cr.get());
  d.check_pdf(cairo_status(d.cr.get()));
  ++d.pages;
}

void PdfWriter::finish() {
  Document& d = *document_;
  if (d.pages == 0) throw RenderError("no card to draw");
  if (d.abandoned) return;
  d.cr.reset();
  cairo_surface_finish(d.surface.get());
  d.check_pdf(cairo_surface_status(d.surface.get()));
  d.abandoned = true;
}

std::size_t PdfWriter::pages() const { return document_->pages; }

std::string render_pdf(const std::vector<Page>& pages) {
  if (pages.empty()) throw RenderError("no card to draw");
  std::string bytes;
  PdfWriter writer([&bytes](std::string_view piece) { bytes.append(piece); });
  for (const Page& page : pages) writer.add_page(page);
  writer.finish();
  return bytes;
}

std::string render_png(const Page& page, const ImageOptions& options) {
  const double width = std::ceil(page.width_in * options.dpi);
  const double height = std::ceil(page.height_in * options.dpi);
  if (!(options.dpi > 0) || !(width >= 1) || !(height >= 1) || width > kMaxImageSide ||
      height > kMaxImageSide) {
    throw RenderError("an image of " + std::to_string(page.width_in) + " x " +
                      std::to_string(page.height_in) + " inches at " + std::to_string(options.dpi) +
                      " dpi is too large or empty");
  }
  // An 8-bit image written as a grey PNG: a third of the data of colour, and PNG encoding is
  // most of the time spent. Its values are the paper's brightness: the paper is painted at 1 and
  // ink takes its coverage away (DEST_OUT), so that shades and antialiased edges come out grey.
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_A8, int(width), int(height)));
  check(cairo_surface_status(surface.get()), "image");
  Context cr(cairo_create(surface.get()));
  cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
  cairo_paint(cr.get());
  cairo_set_operator(cr.get(), CAIRO_OPERATOR_DEST_OUT);
  cairo_font_options_t* font_options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(font_options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(font_options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_antialias(font_options, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr.get(), font_options);
  cairo_font_options_destroy(font_options);
  cairo_scale(cr.get(), options.dpi / kPointsPerInch, options.dpi / kPointsPerInch);
  Fonts fonts;
  draw_page(cr.get(), page, fonts);
  if (options.outline) {
    const double half_pixel = 0.5 * kPointsPerInch / options.dpi;
    cairo_set_source_rgba(cr.get(), 0, 0, 0, 0.4);
    cairo_set_line_width(cr.get(), 2 * half_pixel);
    cairo_rectangle(cr.get(), half_pixel, half_pixel,
                    page.width_in * kPointsPerInch - 2 * half_pixel,
                    page.height_in * kPointsPerInch - 2 * half_pixel);
    cairo_stroke(cr.get());
  }
  check(cairo_status(cr.get()), "image");
  cr.reset();
  return encode_grey_png(surface.get());
}

void release_drawing_caches() {
  cairo_debug_reset_static_data();
  FcFini();
}

}  // namespace card_preview
