// zeb-preview's PDF on the paper people print on, as a reader sees it: the page sizes, the
// cards on each page and where their words stand (pdftotext -bbox, pdfinfo), a sheet rendered
// with its cut marks (pdftoppm), and the edge-to-edge page of --margin 0 drawn as it always was.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/card_preview/card_streams.h"
#include "tests/card_preview/pdf_reading.h"
#include "tests/card_preview/preview_run.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using preview_test::CardLines;
using preview_test::PdfPage;
using preview_test::PdfWord;
using test_support::quoted;
using test_support::read_file;
using Outcome = test_support::ShellOutcome;

constexpr double kPointsPerInch = 72;
constexpr double kSlackPt = 0.01;  // the rounding of the positions pdftotext writes
// Words placed on a sheet stand where they stand on the card within this: the PDF holds text
// positions to a few decimals.
constexpr double kPlacementSlackPt = 0.05;

class PaperProgram : public preview_test::PreviewRun {
 protected:
  // The words of every page of the PDF, with the page sizes.
  std::vector<PdfPage> word_pages(const std::string& pdf) {
    const Outcome text = shell(quoted(PDFTOTEXT_PROGRAM) + " -bbox " + quoted(pdf) + " -");
    EXPECT_EQ(text.status, 0) << text.err;
    return preview_test::pdf_word_pages(text.out);
  }
  // Page `page` (from 1) of the PDF rendered in grey at `dpi`.
  preview_test::GreyImage rendered(const std::string& pdf, int page, int dpi) {
    const std::string n = std::to_string(page);
    const Outcome image = shell(quoted(PDFTOPPM_PROGRAM) + " -gray -r " + std::to_string(dpi) +
                                " -f " + n + " -l " + n + " " + quoted(pdf));
    EXPECT_EQ(image.status, 0) << image.err;
    return preview_test::read_pgm(image.out);
  }
};

// An individual card whose first word tells it from the others: CARD-1, CARD-2, ...
CardLines numbered_card(int number) {
  CardLines card = preview_test::individual_card();
  const std::string word = "CARD-" + std::to_string(number);
  card[0] = word + card[0].substr(word.size());
  return card;
}

// A card printed full: 32 lines of 97 characters, an accented capital first (the highest
// letter) and a g last (the lowest).
CardLines full_card() {
  const std::string line = "\x90" + std::string(95, 'X') + "g";
  return CardLines(32, line);
}

// Every page's words sorted top to bottom, left to right.
std::vector<PdfWord> sorted(std::vector<PdfWord> words) {
  std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
    return std::tie(a.y_min, a.x_min) < std::tie(b.y_min, b.x_min);
  });
  return words;
}

TEST_F(PaperProgram, EachPaperHasItsPageSizeAndItsCardsAPage) {
  write("LPT1.PRN",
        preview_test::card_stream({numbered_card(1), numbered_card(2), numbered_card(3)}, false));
  const struct {
    const char* arguments;
    const char* page_size;  // as a regular expression
    int pages;
    const char* status;
  } cases[] = {
      {"", "432 x 288 pts", 3, "cards.pdf: 3 cards\n"},
      {"--margin 0", "432 x 288 pts", 3, "cards.pdf: 3 cards\n"},
      {"--paper letter", "612 x 792 pts \\(letter\\)", 2,
       "cards.pdf: 3 cards on 2 Letter sheets\n"},
      {"--paper A4", "595\\.276 x 841\\.89 pts \\(A4\\)", 2, "cards.pdf: 3 cards on 2 A4 sheets\n"},
      // Cards of 6 inches square: one a sheet.
      {"--paper letter --height 6", "612 x 792 pts \\(letter\\)", 3,
       "cards.pdf: 3 cards on 3 Letter sheets\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    fs::remove(dir_ / "cards.pdf");
    const Outcome run = preview(std::string(c.arguments) + " --pdf cards.pdf LPT1.PRN");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.status);
    const Outcome info = shell(quoted(PDFINFO_PROGRAM) + " -f 1 -l 10 cards.pdf");
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           " + std::to_string(c.pages) + "\n"),
              std::string::npos)
        << info.out;
    const std::regex page_size("Page +[0-9]+ size: +" + std::string(c.page_size));
    EXPECT_EQ(std::distance(std::sregex_iterator(info.out.begin(), info.out.end(), page_size),
                            std::sregex_iterator()),
              c.pages)
        << info.out;
  }
  // The images stay one card each, whatever the PDF's paper.
  ASSERT_EQ(preview("--paper letter --pdf sheets.pdf --png card LPT1.PRN").status, 0);
  const std::string png = read_file(dir_ / "card-003.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x84\0\0\x02\x58", 8));  // 900 x 600
}

TEST_F(PaperProgram, ASheetHoldsTwoCardsInTheirOrderTheFirstOnTop) {
  write("LPT1.PRN",
        preview_test::card_stream({numbered_card(1), numbered_card(2), numbered_card(3)}, true));
  ASSERT_EQ(preview("--paper letter --pdf sheets.pdf LPT1.PRN").status, 0);
  const std::vector<PdfPage> pages = word_pages("sheets.pdf");
  ASSERT_EQ(pages.size(), 2u);
  auto top_of = [](const PdfPage& page, const std::string& text) {
    for (const PdfWord& word : page.words) {
      if (word.text == text) return word.y_min;
    }
    return -1.0;
  };
  EXPECT_GT(top_of(pages[0], "CARD-1"), 0);
  EXPECT_GT(top_of(pages[0], "CARD-2"), top_of(pages[0], "CARD-1"));
  EXPECT_EQ(top_of(pages[0], "CARD-3"), -1);
  EXPECT_GT(top_of(pages[1], "CARD-3"), 0);
  EXPECT_EQ(top_of(pages[1], "CARD-1"), -1);
}

TEST_F(PaperProgram, TheCardsOfASheetAreAtTheirRealSizeFourInchesApart) {
  const CardLines card = preview_test::individual_card();
  write("LPT1.PRN", preview_test::card_stream({card, card}, false));
  ASSERT_EQ(preview("--margin 0 --pdf edge.pdf LPT1.PRN").status, 0);
  const std::vector<PdfPage> edge = word_pages("edge.pdf");
  ASSERT_EQ(edge.size(), 2u);
  const std::vector<PdfWord> on_card = sorted(edge[0].words);
  ASSERT_GT(on_card.size(), 40u);

  const struct {
    const char* paper;
    double width_in, height_in;
  } sheets[] = {{"letter", 8.5, 11}, {"a4", 210 / 25.4, 297 / 25.4}};
  for (const auto& sheet : sheets) {
    SCOPED_TRACE(sheet.paper);
    ASSERT_EQ(preview(std::string("--paper ") + sheet.paper + " --pdf sheet.pdf LPT1.PRN").status,
              0);
    const std::vector<PdfPage> pages = word_pages("sheet.pdf");
    ASSERT_EQ(pages.size(), 1u);
    // Centred: the pair of cards is 6 x 8 inches.
    const double left = (sheet.width_in - 6) / 2 * kPointsPerInch;
    const double top = (sheet.height_in - 8) / 2 * kPointsPerInch;
    std::vector<PdfWord> first, second;
    for (const PdfWord& word : pages[0].words) {
      (word.y_min < top + 4 * kPointsPerInch - 2 ? first : second).push_back(word);
    }
    first = sorted(first);
    second = sorted(second);
    ASSERT_EQ(first.size(), on_card.size());
    ASSERT_EQ(second.size(), on_card.size());
    for (std::size_t i = 0; i < on_card.size(); ++i) {
      SCOPED_TRACE(on_card[i].text);
      // Each word where it is on the card itself, the second card 4 inches below the first.
      for (const auto& [word, card_top] :
           {std::pair{first[i], top}, std::pair{second[i], top + 4 * kPointsPerInch}}) {
        EXPECT_EQ(word.text, on_card[i].text);
        EXPECT_NEAR(word.x_min, left + on_card[i].x_min, kPlacementSlackPt);
        EXPECT_NEAR(word.x_max, left + on_card[i].x_max, kPlacementSlackPt);
        EXPECT_NEAR(word.y_min, card_top + on_card[i].y_min, kPlacementSlackPt);
        EXPECT_NEAR(word.y_max, card_top + on_card[i].y_max, kPlacementSlackPt);
      }
    }
  }
}

TEST_F(PaperProgram, TextStaysInsideTheMarginOrTheSheetsPrintableArea) {
  write("LPT1.PRN",
        preview_test::card_stream({full_card(), preview_test::individual_card()}, false));
  const struct {
    const char* arguments;
    double width, height;  // points
    double margin;         // points: the card page's margin, or the sheet's unprintable edge
    bool scaled;           // the text fills the height between the margins
  } cases[] = {
      {"", 432, 288, 14.4, true},
      {"--paper card --margin 5mm", 432, 288, 5 / 25.4 * 72, true},
      {"--margin 0.5in", 432, 288, 36, true},
      {"--margin 30pt --height 3 --card-length 24", 432, 216, 30, true},
      {"--paper letter", 612, 792, 18, false},
      {"--paper a4", 595.276, 841.89, 18, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    ASSERT_EQ(preview(std::string(c.arguments) + " --pdf cards.pdf LPT1.PRN").status, 0);
    const std::vector<PdfPage> pages = word_pages("cards.pdf");
    ASSERT_FALSE(pages.empty());
    double top = c.height, bottom = 0;
    for (const PdfPage& page : pages) {
      EXPECT_NEAR(page.width, c.width, kSlackPt);
      EXPECT_NEAR(page.height, c.height, kSlackPt);
      ASSERT_FALSE(page.words.empty());
      for (const PdfWord& word : page.words) {
        SCOPED_TRACE(word.text);
        EXPECT_GE(word.x_min, c.margin - kSlackPt);
        EXPECT_LE(word.x_max, c.width - c.margin + kSlackPt);
        EXPECT_GE(word.y_min, c.margin - kSlackPt);
        EXPECT_LE(word.y_max, c.height - c.margin + kSlackPt);
        top = std::min(top, word.y_min);
        bottom = std::max(bottom, word.y_max);
      }
    }
    if (c.scaled) {
      // Scaled down as little as needed: the full card's letters reach both margins.
      EXPECT_NEAR(top, c.margin, 0.05);
      EXPECT_NEAR(bottom, c.height - c.margin, 0.05);
    }
  }
}

TEST_F(PaperProgram, CutMarksStandInTheMarginAtEveryCardEdgeAndNothingElse) {
  const CardLines card = preview_test::individual_card();
  write("LPT1.PRN", preview_test::card_stream({card, card}, false));
  ASSERT_EQ(preview("--paper letter --pdf sheet.pdf LPT1.PRN").status, 0);
  ASSERT_EQ(preview("--margin 0 --pdf edge.pdf LPT1.PRN").status, 0);
  // At 100 dpi a Letter sheet is 850 x 1100 pixels; its cards stand at x 125 to 725, y 150 to
  // 550 and 550 to 950.
  const preview_test::GreyImage sheet = rendered("sheet.pdf", 1, 100);
  ASSERT_EQ(sheet.width, 850);
  ASSERT_EQ(sheet.height, 1100);
  const preview_test::GreyImage alone = rendered("edge.pdf", 1, 100);
  ASSERT_EQ(alone.width, 600);
  ASSERT_EQ(alone.height, 400);

  // The marks on the lines of the card edges, 1/8 inch off the cards, 3/8 inch long.
  struct Mark {
    int x0, y0, x1, y1;
  };
  std::vector<Mark> marks;
  for (const int x : {125, 725}) {
    marks.push_back({x, 100, x, 137});   // above the first card
    marks.push_back({x, 963, x, 1000});  // below the second
  }
  for (const int y : {150, 550, 950}) {
    marks.push_back({75, y, 112, y});   // to the left
    marks.push_back({738, y, 775, y});  // to the right
  }
  auto darkest_across = [&](const Mark& m, int along) {
    // A thin line on a pixel edge inks the pixels on both sides of it.
    if (m.x0 == m.x1) return std::min(sheet.at(m.x0 - 1, along), sheet.at(m.x0, along));
    return std::min(sheet.at(along, m.y0 - 1), sheet.at(along, m.y0));
  };
  for (const Mark& m : marks) {
    SCOPED_TRACE(std::to_string(m.x0) + "," + std::to_string(m.y0));
    const bool vertical = m.x0 == m.x1;
    const int from = vertical ? m.y0 : m.x0, to = vertical ? m.y1 : m.x1;
    for (int along = from + 2; along <= to - 2; ++along) {
      EXPECT_LT(darkest_across(m, along), 200) << along;
    }
    // The gap between the mark and the card stays blank.
    const int gap_at =
        vertical ? (m.y0 < 550 ? m.y1 + 6 : m.y0 - 6) : (m.x0 < 425 ? m.x1 + 6 : m.x0 - 6);
    EXPECT_EQ(darkest_across(m, gap_at), 255);
  }
  auto in_mark = [&](int x, int y) {
    return std::any_of(marks.begin(), marks.end(), [&](const Mark& m) {
      return x >= m.x0 - 2 && x <= m.x1 + 1 && y >= m.y0 - 2 && y <= m.y1 + 1;
    });
  };
  // Poppler's clip may let a card's ink into the row or column of pixels next to its edge.
  auto in_card = [](int x, int y) { return x >= 124 && x < 726 && y >= 149 && y < 951; };
  // Outside the cards the paper is blank but for the marks.
  std::string inked;
  for (int y = 0; y < sheet.height; ++y) {
    for (int x = 0; x < sheet.width; ++x) {
      if (!in_card(x, y) && !in_mark(x, y) && sheet.at(x, y) != 255 && inked.size() < 200) {
        inked += " " + std::to_string(x) + "," + std::to_string(y);
      }
    }
  }
  EXPECT_EQ(inked, "");
  // Inside a card, nothing but the card: the sheet differs from the card drawn alone only at
  // the edges of its ink (where glyphs fall on slightly different fractions of a pixel).
  auto ink_near = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int ax = x + dx, ay = y + dy;
        if (ax >= 0 && ay >= 0 && ax < alone.width && ay < alone.height && alone.at(ax, ay) < 250)
          return true;
      }
    }
    return false;
  };
  for (const int card_top : {150, 550}) {
    std::string strays;
    int card_ink = 0;
    for (int y = 1; y < 399; ++y) {
      for (int x = 1; x < 599; ++x) {
        const int on_sheet = sheet.at(125 + x, card_top + y);
        card_ink += alone.at(x, y) < 128;
        if (std::abs(on_sheet - alone.at(x, y)) > 64 && !ink_near(x, y) && strays.size() < 200) {
          strays += " " + std::to_string(x) + "," + std::to_string(y);
        }
      }
    }
    EXPECT_GT(card_ink, 1000);
    EXPECT_EQ(strays, "") << card_top;
  }
}

TEST_F(PaperProgram, WithoutMarginTheCardPageIsDrawnAsTheEdgeToEdgePageAlwaysWas) {
  // Two cards with line drawing and a card of every style: bold, italic, underlined text, block
  // elements, bold and underlined frames.
  std::string stream = preview_test::card_stream(
      {preview_test::individual_card(), preview_test::alignment_card()}, true);
  stream += std::string(preview_test::kSetupCodes) +
            "\x1b"
            "EBOLD\x1b"
            "F \x1b"
            "4italic\x1b"
            "5 \x1b-1under\x1b-0\r\n"
            "\xb0\xb1\xb2\xdb\xdc\xdd\xde\xdf \x1b"
            "E\xc9\xcd\xbb\x1b"
            "F \x1b-1\xc4\xc4\x1b-0\r\n\x0c";
  write("styles.prn", stream);
  const std::string expected = read_file(fs::path(PREVIEW_TEST_DIR) / "edge_to_edge_drawing.txt");
  ASSERT_GT(expected.size(), 2000u);
  for (const char* arguments : {"--margin 0", "--paper card --margin 0mm"}) {
    SCOPED_TRACE(arguments);
    ASSERT_EQ(preview(std::string(arguments) + " --pdf edge.pdf styles.prn").status, 0);
    EXPECT_EQ(preview_test::page_drawings(read_file(dir_ / "edge.pdf")), expected);
  }
  // The page with a margin is another drawing of the same cards.
  ASSERT_EQ(preview("--pdf margin.pdf styles.prn").status, 0);
  const std::string with_margin = preview_test::page_drawings(read_file(dir_ / "margin.pdf"));
  EXPECT_GT(with_margin.size(), 2000u);
  EXPECT_NE(with_margin, expected);
}

}  // namespace
