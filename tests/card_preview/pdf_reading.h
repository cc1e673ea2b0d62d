#pragma once
// A PDF as a reader sees it, for the tests of the paper the cards are printed on: the words
// and their boxes as poppler's pdftotext -bbox gives them, the drawing of each page (its content
// stream, inflated), and a page rendered as a grey image by pdftoppm.

#include <cstdint>
#include <string>
#include <vector>

namespace preview_test {

// A word's box in points from the page's top-left corner.
struct PdfWord {
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};

struct PdfPage {
  double width = 0, height = 0;  // points
  std::vector<PdfWord> words;
};

// The pages of pdftotext -bbox's output.
std::vector<PdfPage> pdf_word_pages(const std::string& bbox_html);

// The drawing operators of every page, in order, as the PDF's content streams hold them once
// inflated (the fonts, images and the document's date left out).
std::string page_drawings(const std::string& pdf_bytes);

// An 8-bit grey image as pdftoppm -gray writes it (binary PGM); 255 is white paper.
struct GreyImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  int at(int x, int y) const {
    return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
  }
};

// Throws std::runtime_error for bytes that are no binary PGM.
GreyImage read_pgm(const std::string& bytes);

}  // namespace preview_test
