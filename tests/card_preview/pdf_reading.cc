/*
 * Turns the output of poppler's tools and the raw bytes of a PDF into values that tests can
 * compare. It searches for fixed patterns instead of parsing HTML or PDF in full, so each function
 * depends on the exact layout of its input. The three public functions share no state.
 */
#include "tests/card_preview/pdf_reading.h"

#include <zlib.h>

#include <regex>
#include <sstream>
#include <stdexcept>

namespace preview_test {
namespace {

// The inflated bytes of a FlateDecode stream, or nothing when they are no such stream.
bool inflate_stream(const std::string& compressed, std::string& out) {
  // Zeroed fields make zlib use its own allocator and start with no input.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
  z.avail_in = static_cast<uInt>(compressed.size());
  char buffer[1 << 14];
  int status = Z_OK;
  // Input that ends early gives Z_BUF_ERROR, which ends the loop and returns false, though out
  // keeps what was inflated so far.
  while (status == Z_OK) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  inflateEnd(&z);
  return status == Z_STREAM_END;
}

}  // namespace

std::vector<PdfPage> pdf_word_pages(const std::string& bbox_html) {
  std::vector<PdfPage> pages;
  const std::regex page(R"re(<page width="([0-9.]+)" height="([0-9.]+)">)re");
  // A word must stand on one line, and its text keeps HTML entities such as &amp; as written.
  const std::regex word(
      R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
  std::istringstream lines(bbox_html);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, page)) {
      pages.push_back(PdfPage{std::stod(m[1]), std::stod(m[2]), {}});
    } else if (std::regex_search(line, m, word) && !pages.empty()) {
      pages.back().words.push_back(
          PdfWord{std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
  }
  return pages;
}

std::string page_drawings(const std::string& pdf_bytes) {
  std::string drawings;
  for (std::size_t at = pdf_bytes.find("stream\n"); at != std::string::npos;
       at = pdf_bytes.find("stream\n", at + 1)) {
    // The search also hits the tail of "endstream"; with that word at 500, the next hit is 503,
    // preceded by "end".
    if (at >= 3 && pdf_bytes.compare(at - 3, 3, "end") == 0) continue;
    const std::size_t start = at + 7;
    const std::size_t end = pdf_bytes.find("endstream", start);
    if (end == std::string::npos) break;
    // Fresh for each stream, since inflate_stream appends.
    std::string inflated;
    // A page's drawing begins by turning the page's y axis downwards: "1 0 0 -1 0 H cm".
    if (inflate_stream(pdf_bytes.substr(start, end - start), inflated) &&
        inflated.rfind("1 0 0 -1 0 ", 0) == 0) {
      drawings += inflated;
    }
    at = end;
  }
  return drawings;
}

GreyImage read_pgm(const std::string& bytes) {
  std::istringstream in(bytes);
  std::string magic;
  int width = 0, height = 0, maximum = 0;
  in >> magic >> width >> height >> maximum;
  // Drops exactly one separator byte; skipping all whitespace would swallow leading pixels of
  // value 32 or 9 to 13.
  in.get();
  // Fields that could not be read fail here as well, so empty input throws.
  if (magic != "P5" || width <= 0 || height <= 0 || maximum != 255) {
    throw std::runtime_error("not a binary 8-bit PGM image");
  }
  GreyImage image{width, height, {}};
  image.pixels.resize(std::size_t(width) * std::size_t(height));
  in.read(reinterpret_cast<char*>(image.pixels.data()),
          static_cast<std::streamsize>(image.pixels.size()));
  if (in.gcount() != static_cast<std::streamsize>(image.pixels.size())) {
    throw std::runtime_error("a PGM image cut short");
  }
  return image;
}

}  // namespace preview_test
