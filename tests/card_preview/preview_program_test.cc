// Runs zeb-preview on printer streams and reads its PDF with poppler's tools and its PNG images
// with cairo.

#include <cairo.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "tests/card_preview/card_streams.h"
#include "tests/card_preview/preview_run.h"
#include "tests/support/private_device.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using preview_test::CardLines;

using Outcome = test_support::ShellOutcome;
using test_support::quoted;
using test_support::read_file;

class PreviewProgram : public preview_test::PreviewRun {};

const std::vector<CardLines> kTwoCards = {preview_test::individual_card(),
                                          preview_test::alignment_card()};

std::vector<std::string> visible_lines(const CardLines& card, std::size_t indent) {
  std::vector<std::string> out;
  for (const std::string& line : card) {
    const std::string text = preview_test::visible_text(line);
    if (!text.empty()) out.push_back(std::string(indent, ' ') + text);
  }
  return out;
}

struct SurfaceCloser {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Image = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

Image load_png(const fs::path& path) {
  Image image(cairo_image_surface_create_from_png(path.c_str()));
  EXPECT_EQ(cairo_surface_status(image.get()), CAIRO_STATUS_SUCCESS) << path;
  return image;
}

// Brightness 0-255 of a pixel (the images are grey on white).
int brightness(cairo_surface_t* image, int x, int y) {
  cairo_surface_flush(image);
  const unsigned char* row = cairo_image_surface_get_data(image) +
                             std::ptrdiff_t(y) * cairo_image_surface_get_stride(image);
  const std::uint32_t pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  return int((pixel >> 8) & 0xFF);  // green
}

// Pixels of a row (or column) from `from` to `to` that are not dark ink.
int light_pixels_in_row(cairo_surface_t* image, int y, int from, int to) {
  int light = 0;
  for (int x = from; x <= to; ++x) light += brightness(image, x, y) > 100;
  return light;
}
int light_pixels_in_column(cairo_surface_t* image, int x, int from, int to) {
  int light = 0;
  for (int y = from; y <= to; ++y) light += brightness(image, x, y) > 100;
  return light;
}

TEST_F(PreviewProgram, TwoCardsBecomeTwoPdfPagesOfSixByFourInchesWithTheCardText) {
  write("LPT1.PRN", preview_test::card_stream(kTwoCards, false));
  // The card edge to edge, without a margin, as the printer puts it on the card.
  const Outcome run = preview("--margin 0 --pdf cards.pdf LPT1.PRN");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "cards.pdf: 2 cards\n");

  const Outcome info = shell(quoted(PDFINFO_PROGRAM) + " -f 1 -l 10 cards.pdf");
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
  const std::regex page_size("Page +[0-9]+ size: +432 x 288 pts");
  EXPECT_EQ(std::distance(std::sregex_iterator(info.out.begin(), info.out.end(), page_size),
                          std::sregex_iterator()),
            2)
      << info.out;

  const Outcome text = shell(quoted(PDFTOTEXT_PROGRAM) + " -layout -fixed 4.2 cards.pdf -");
  ASSERT_EQ(text.status, 0) << text.err;
  const auto pages = preview_test::pdf_text_pages(text.out);
  ASSERT_EQ(pages.size(), 2u) << text.out;
  // The printer's first column stands 0.17 inch from the card edge: three columns of 4.2 points.
  EXPECT_EQ(pages[0], visible_lines(kTwoCards[0], 3));
  EXPECT_TRUE(pages[1].empty() || pages[1] == visible_lines(kTwoCards[1], 3));
}

TEST_F(PreviewProgram, RuleLinesAreUnbrokenAcrossCellsInThePng) {
  write("LPT1.PRN", preview_test::card_stream(kTwoCards, true));
  const Outcome run = preview("--png card --dpi 150 LPT1.PRN");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "card-001.png to card-002.png: 2 cards at 150 dpi\n");
  EXPECT_FALSE(fs::exists(dir_ / "cards.pdf"));

  const Image card = load_png(dir_ / "card-001.png");
  ASSERT_EQ(cairo_image_surface_get_width(card.get()), 900);
  ASSERT_EQ(cairo_image_surface_get_height(card.get()), 600);
  // The spouse rule, line 8, runs from column 7 to column 40 between "SPOUSE" and "SEX";
  // its centre is 7/8 + 1/16 inch down: pixel row 140 at 150 dpi.
  auto column_px = [](double column) { return int((0.17 + column * 7 / 120) * 150); };
  EXPECT_EQ(light_pixels_in_row(card.get(), 140, column_px(6) + 1, column_px(40) - 1), 0);
  EXPECT_GT(light_pixels_in_row(card.get(), 146, column_px(6) + 1, column_px(40) - 1), 200);

  // The alignment card's frame: the top line from the first to the last column and the left
  // line from the first to the 31st printed line, with no gap between cells or lines.
  const Image frame = load_png(dir_ / "card-002.png");
  EXPECT_EQ(light_pixels_in_row(frame.get(), 9, column_px(0.5) + 1, column_px(96.5) - 1), 0);
  EXPECT_EQ(
      light_pixels_in_column(frame.get(), column_px(0.5), 11, int((30 / 8.0 + 1 / 16.0) * 150) - 1),
      0);
  EXPECT_GT(light_pixels_in_column(frame.get(), column_px(2), 11, 560), 500);  // inside: paper
}

TEST_F(PreviewProgram, ReadsStandardInputAndWritesThePdfToStandardOutput) {
  write("stream", preview_test::card_stream(kTwoCards, true));
  const Outcome run = preview("--pdf - <stream");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(run.err, "");
}

struct FailureCase {
  const char* name;
  std::string arguments;
  int status;
  std::string message;  // expected in the error output
};

// The arguments and message name the full device as FULL: the test's own device node where
// one can be made.
std::string with_full_device(std::string text, const std::string& device) {
  for (size_t at; (at = text.find("FULL")) != std::string::npos;) text.replace(at, 4, device);
  return text;
}

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PreviewProgramFailures : public PreviewProgram,
                               public testing::WithParamInterface<FailureCase> {};

TEST_P(PreviewProgramFailures, ReportTheProblemAndExitNonZero) {
  write("LPT1.PRN", preview_test::card_stream(kTwoCards, false));
  write("empty.prn", std::string(preview_test::kSetupCodes) + preview_test::kResetCodes);
  write("old.pdf", "old");
  const fs::path full = test_support::private_full_device(dir_);
  const Outcome run = preview(with_full_device(GetParam().arguments, full.string()));
  EXPECT_EQ(run.status, GetParam().status);
  EXPECT_NE(run.err.find(with_full_device(GetParam().message, full.string())), std::string::npos)
      << run.err;
  EXPECT_EQ(read_file(dir_ / "old.pdf"), "old");
  EXPECT_TRUE(fs::is_character_file(full));
  // Nothing half-made is left beside it.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind(".old.pdf.", 0), std::string::npos)
        << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewProgramFailures,
    testing::Values(
        FailureCase{"missing_input", "--pdf old.pdf missing.prn", 1,
                    "zeb-preview: cannot read missing.prn: No such file or directory"},
        FailureCase{"directory_as_input", "--pdf old.pdf .", 1, "zeb-preview: cannot read .: "},
        FailureCase{"output_in_missing_directory", "--pdf none/x.pdf LPT1.PRN", 1,
                    "zeb-preview: cannot write none/x.pdf: No such file or directory"},
        FailureCase{"png_in_missing_directory", "--png none/x LPT1.PRN", 1,
                    "zeb-preview: cannot write none/x-001.png: No such file or directory"},
        FailureCase{"output_is_a_directory", "--pdf . LPT1.PRN", 1,
                    "zeb-preview: cannot write .: Is a directory"},
        FailureCase{"device_that_fails", "--pdf FULL LPT1.PRN", 1,
                    "zeb-preview: cannot write FULL: No space left on device"},
        FailureCase{"png_fails_when_the_pdf_is_half_made", "--pdf old.pdf --png none/x LPT1.PRN", 1,
                    "zeb-preview: cannot write none/x-001.png: No such file or directory"},
        FailureCase{"nothing_printed", "--pdf old.pdf empty.prn", 1,
                    "zeb-preview: nothing is printed in empty.prn"},
        FailureCase{"bad_option", "--dpi 5 LPT1.PRN", 2, "Try 'zeb-preview --help'."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewProgram, ASignalWhileThePdfIsMadeLeavesTheOldFileAndNoTemporary) {
  write("LPT1.PRN", preview_test::card_stream(kTwoCards, false));
  write("old.pdf", "old");
  // The cards come through a pipe that stays open: the PDF is begun, and the program waits
  // for more bytes when the signal comes.
  const std::string script = "mkfifo in; (cat LPT1.PRN; exec sleep 60) > in & writer=$!; " +
                             quoted(ZEB_PREVIEW_BINARY) +
                             " --pdf old.pdf in & preview=$!; "
                             "for i in $(seq 400); do ls .old.pdf.?* >/dev/null 2>&1 && break; "
                             "sleep 0.05; done; ls .old.pdf.?* > begun; kill -TERM $preview; "
                             "wait $preview; echo $? > status; kill $writer";
  shell(script);
  EXPECT_NE(read_file(dir_ / "begun"), "");
  EXPECT_EQ(read_file(dir_ / "status"), "143\n");
  EXPECT_EQ(read_file(dir_ / "old.pdf"), "old");
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().rfind(".old.pdf.", 0), std::string::npos)
        << entry.path();
  }
}

TEST_F(PreviewProgram, HelpShowsTheUsage) {
  const Outcome run = preview("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("Usage: zeb-preview [OPTION]... [PRINTER_FILE]", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("--version"), std::string::npos) << run.out;
}

TEST_F(PreviewProgram, VersionShowsTheVersionAndTouchesNoFile) {
  write("LPT1.PRN", preview_test::card_stream(kTwoCards, false));
  for (const std::string arguments : {"--version", "--version --pdf x.pdf LPT1.PRN"}) {
    const Outcome run = preview(arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(
        run.out.rfind(
            std::string("zeb-preview (KIN-TOOLS index cards) ") + ZEB_EXPECTED_VERSION + "\n", 0),
        0u)
        << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(fs::exists(dir_ / "cards.pdf"));
    EXPECT_FALSE(fs::exists(dir_ / "x.pdf"));
  }
  EXPECT_EQ(preview("--version=1").status, 2);
}

constexpr const char* kWideLinesWarning =
    "zeb-preview: lines wider than the card: no condensed-print code at the start of the stream? "
    "see escgen (";

TEST_F(PreviewProgram, WarnsOnceOfLinesWiderThanTheCardWithoutCondensedPrint) {
  // The same cards with their set-up codes and with 8 lines per inch only: 10 characters per
  // inch put the right end of the 97-column lines past the card's edge.
  std::string without_condensed = preview_test::card_stream(kTwoCards, false);
  ASSERT_EQ(without_condensed.rfind(preview_test::kSetupCodes, 0), 0u);
  without_condensed.replace(0, 4, "\x1b\x30");
  write("condensed.prn", preview_test::card_stream(kTwoCards, false));
  write("wide.prn", without_condensed);

  const Outcome condensed = preview("--pdf condensed.pdf condensed.prn");
  ASSERT_EQ(condensed.status, 0) << condensed.err;
  EXPECT_EQ(condensed.err, "");

  const Outcome wide = preview("--pdf wide.pdf --png wide wide.prn");
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_TRUE(fs::exists(dir_ / "wide.pdf"));
  EXPECT_EQ(wide.err.rfind(kWideLinesWarning, 0), 0u) << wide.err;
  EXPECT_EQ(wide.err.find(kWideLinesWarning, 1), std::string::npos) << wide.err;  // once
  // The alignment card's frame has its right side on each of its 31 lines.
  EXPECT_TRUE(
      std::regex_search(wide.err, std::regex("\\(([3-9][0-9]|[0-9]{3,}) lines on 2 cards\\)\n$")))
      << wide.err;
}

}  // namespace
