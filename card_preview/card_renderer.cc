#include "card_preview/card_renderer.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <vector>

#include "card_preview/page_drawing.h"

namespace card_preview {
namespace {

constexpr int kMaxImageSide = 32767;  // cairo's limit for image surfaces
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilters = PNG_FILTER_NONE;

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
  draw_page(cr.get(), page, fonts, Box{0, 0, page.width_in, page.height_in});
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
