/*
 * Builds sample cards and printer streams, and reduces text to a form that can be compared. Small
 * helpers lay out fixed-width fields, the card functions join them into 32 lines, and
 * card_stream() puts a list of cards between the setup and reset codes. On the reading side,
 * visible_text() cleans one card line and pdf_text_pages() splits extracted text into pages, both
 * dropping trailing blanks. No state is kept between calls.
 */
#include "tests/card_preview/card_streams.h"

#include <sstream>
#include <string_view>

namespace preview_test {
namespace {

constexpr char kHorizontal = '\xC4';   // ─
constexpr char kVertical = '\xB3';     // │
constexpr char kTee = '\xC2';          // ┬
constexpr char kBottomLeft = '\xC0';   // └
constexpr char kTopLeft = '\xDA';      // ┌
constexpr char kTopRight = '\xBF';     // ┐
constexpr char kBottomRight = '\xD9';  // ┘

// Resizing cuts as well as pads: a text longer than `width` loses its end, so the columns after it
// stay in place.
std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  out.resize(width, ' ');
  return out;
}

// A titled rule: '-' in the pattern becomes the horizontal line character.
std::string rule(std::string_view pattern) {
  std::string out(pattern);
  for (char& c : out) {
    if (c == '-') c = kHorizontal;
  }
  return padded(out, 97);
}

// A name text: the name, the sex in column 39, the RIN right-aligned in columns 40-45.
std::string name_text(std::string_view name, char sex, std::string_view rin) {
  // The RIN may have at most 6 characters, since the subtraction is unsigned. "12" gets 4 blanks,
  // and 38 + 1 + 6 makes 45 columns.
  std::string rin_field(6 - rin.size(), ' ');
  return padded(name, 38) + sex + rin_field + std::string(rin);
}

// Seven columns, so that two name texts around it make 45 + 7 + 45 = 97. A `middle` other than the
// tee gives the corner, which stands in the tee's column one line below.
std::string connector(char middle) {
  if (middle == kTee) return {' ', kHorizontal, kHorizontal, kTee, kHorizontal, kHorizontal, ' '};
  return {' ', ' ', ' ', kBottomLeft, kHorizontal, kHorizontal, ' '};
}

}  // namespace

CardLines individual_card() {
  CardLines lines = {
      name_text("SMITH, Eleanor Grace", 'F', "12") + connector(kTee) +
          name_text("SMITH, Walter James", 'M', "10"),
      std::string(45, ' ') + connector(kBottomLeft) + name_text("MILLER, Rose Anna", 'F', "11"),
      padded("Born:     05MAR1901      Place:  Salem,Marion,Oregon,USA", 97),
      padded("Rel:      10MAR1901              Salem,Marion,Oregon,USA", 97),
      padded("Death:    14JUN1970              Portland,Multnomah,Oregon,USA", 97),
      padded("Burial:   17JUN1970              Portland,Multnomah,Oregon,USA", 97),
      "",
      rule("SPOUSE----------------------------------SEX--RIN--MARR DATE----MARR PLACE"
           "------------------------"),
      padded("(1) BROWN, Peter Henry                    M   20  01JUN1925    Salem,Marion,"
             "Oregon,USA",
             97),
      "",
      rule("CHILDREN--------------------------------SEX--RIN--BIRTH DATE---BIRTH PLACE"
           "-----------------------"),
      padded("(1) BROWN, Ruth Ellen                     F   22  09SEP1928    Salem,Marion,"
             "Oregon,USA",
             97),
      padded("(1) BROWN, Paul Edward                    M   21  02APR1926    Salem,Marion,"
             "Oregon,USA",
             97),
  };
  // 13 entries stand above, so 19 empty ones are added.
  lines.resize(32);  // blank lines up to the card length
  return lines;
}

CardLines alignment_card() {
  CardLines lines;
  lines.push_back(kTopLeft + std::string(95, kHorizontal) + kTopRight);
  for (int i = 0; i < 29; ++i) lines.push_back(kVertical + std::string(95, ' ') + kVertical);
  lines.push_back(kBottomLeft + std::string(95, kHorizontal) + kBottomRight);
  lines.push_back("");
  return lines;
}

std::string card_stream(const std::vector<CardLines>& cards, bool form_feeds) {
  std::string out = kSetupCodes;
  for (const CardLines& card : cards) {
    std::size_t count = card.size();
    // A card ended by a form feed has no filling blank lines.
    while (form_feeds && count > 0 && card[count - 1].empty()) --count;
    for (std::size_t i = 0; i < count; ++i) out += card[i] + "\r\n";
    if (form_feeds) out += '\f';
  }
  out += kResetCodes;
  return out;
}

std::string visible_text(const std::string& line) {
  std::string out = line;
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 179 && code <= 218) c = ' ';
  }
  // For an all-blank line find_last_not_of() gives npos, and npos + 1 wraps to 0, so the whole
  // line is erased.
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

std::vector<std::vector<std::string>> pdf_text_pages(const std::string& text) {
  std::vector<std::vector<std::string>> pages(1);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    // A page's form feed comes just before the next page's first line, so it is looked for at the
    // start of a line. Several in a row open a page each, which keeps blank pages as empty
    // entries.
    while (!line.empty() && line[0] == '\f') {
      pages.emplace_back();
      line.erase(0, 1);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) pages.back().push_back(line);
  }
  // The form feed after the last page has opened one page too many. Empty text ends up with no
  // pages for the same reason.
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

}  // namespace preview_test
