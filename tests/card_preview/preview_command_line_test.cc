/*
 * Passes argument lists straight to parse_preview_command_line(), without starting a program, and
 * checks the PreviewCommand that comes back or the UsageError that is thrown. The accepted lists
 * are checked field by field, first with no arguments, then for the paper and margin, then for the
 * other options. The refused lists form a table run by one parameterised test, which looks for a
 * piece of the message, so the rest of the wording may change freely.
 */
#include "card_preview/preview_command_line.h"

#include <gtest/gtest.h>

namespace card_preview {
namespace {

using Args = std::vector<std::string>;

TEST(PreviewCommandLine, DefaultsWriteCardsPdfFromStandardInput) {
  const PreviewCommand command = parse_preview_command_line({});
  EXPECT_EQ(command.info, platform::InfoRequest::kNone);
  // An empty input path stands for standard input, and an empty PNG prefix for no images.
  EXPECT_FALSE(command.input_path);
  EXPECT_EQ(command.pdf_path, "cards.pdf");
  EXPECT_FALSE(command.png_prefix);
  EXPECT_EQ(command.image.dpi, 150);
  EXPECT_EQ(command.settings.card_length, 32);
  EXPECT_EQ(command.settings.page_width_in, 6);
  EXPECT_EQ(command.settings.page_height_in, 4);
  EXPECT_EQ(command.paper, (PaperChoice{Paper::kCard, 0.2}));
}

TEST(PreviewCommandLine, ReadsThePaperAndTheMargin) {
  EXPECT_EQ(parse_preview_command_line({"--paper", "letter"}).paper.paper, Paper::kLetter);
  // --pdf has to stand beside --png here: a paper choice with images alone is refused, as the
  // paper_for_images_only case shows.
  EXPECT_EQ(parse_preview_command_line({"--paper=A4", "--pdf", "x.pdf", "--png", "x"}).paper,
            (PaperChoice{Paper::kA4, 0.2}));
  // Zero is the one length taken without a unit; a bare 5 is refused in the table below.
  EXPECT_EQ(parse_preview_command_line({"--margin", "0"}).paper, (PaperChoice{Paper::kCard, 0}));
  // 5 mm is about 0.19685 inch, a quotient without an exact binary value, hence the tolerance.
  EXPECT_NEAR(parse_preview_command_line({"--margin=5mm"}).paper.margin_in, 5 / 25.4, 1e-12);
  // A card of 6 inches square goes one to a Letter sheet.
  EXPECT_EQ(
      parse_preview_command_line({"--paper", "letter", "--height", "6"}).settings.page_height_in,
      6);
}

TEST(PreviewCommandLine, ReadsEveryOption) {
  // Mixes the two spellings, a value as the next argument and a value after an equals sign.
  const PreviewCommand command =
      parse_preview_command_line({"--png", "out/card", "--dpi=300", "--card-length", "24",
                                  "--width", "5", "--height=3", "--outline", "LPT1.PRN"});
  EXPECT_EQ(command.input_path, "LPT1.PRN");
  EXPECT_FALSE(command.pdf_path);  // only the images were asked for
  EXPECT_EQ(command.png_prefix, "out/card");
  EXPECT_EQ(command.image.dpi, 300);
  EXPECT_TRUE(command.image.outline);
  EXPECT_EQ(command.settings.card_length, 24);
  EXPECT_EQ(command.settings.page_width_in, 5);
  EXPECT_EQ(command.settings.page_height_in, 3);
  EXPECT_EQ(parse_preview_command_line({"--help"}).info, platform::InfoRequest::kHelp);
  // Help asked for first wins over the unknown option after it, which alone would be an error.
  EXPECT_EQ(parse_preview_command_line({"-h", "--bad"}).info, platform::InfoRequest::kHelp);
  // A lone dash gives the same empty path as naming no file.
  EXPECT_FALSE(parse_preview_command_line({"--pdf", "a.pdf", "-"}).input_path);
}

// The name becomes the end of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct BadCase {
  const char* name;
  Args arguments;
  const char* message_part;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BadCase;
// failures then show the case's name.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class PreviewCommandLineErrors : public testing::TestWithParam<BadCase> {};

TEST_P(PreviewCommandLineErrors, NameTheBadArgument) {
  try {
    parse_preview_command_line(GetParam().arguments);
    // Reached only if nothing was thrown. An exception of another type is not caught here and
    // fails the test too.
    FAIL() << "accepted";
  } catch (const platform::UsageError& error) {
    EXPECT_NE(std::string(error.what()).find(GetParam().message_part), std::string::npos)
        << error.what();
  }
}

// Several cases depend on defaults: a 2 inch margin uses up the whole 4 inch height (4 - 2 x 2 =
// 0), and 20 inches at 2400 dpi would be 48,000 pixels across.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewCommandLineErrors,
    testing::Values(
        BadCase{"no_dpi_value", {"--dpi"}, "--dpi needs a value"},
        BadCase{"dpi_not_a_number", {"--dpi", "many"}, "not \"many\""},
        BadCase{"dpi_with_trailing_text", {"--dpi", "150x"}, "not \"150x\""},
        BadCase{"dpi_too_low", {"--dpi", "0"}, "from 10 to 2400"},
        BadCase{"card_length_fraction", {"--card-length", "2.5"}, "whole number"},
        BadCase{"card_length_zero", {"--card-length", "0"}, "from 1 to 999"},
        BadCase{"negative_width", {"--width", "-6"}, "--width"},
        BadCase{"height_not_a_number", {"--height", "nan"}, "--height"},
        BadCase{"image_too_large", {"--png", "c", "--dpi", "2400", "--width", "20"}, "too high"},
        BadCase{"empty_pdf_name", {"--pdf="}, "--pdf wants a file name"},
        BadCase{"value_for_a_flag", {"--outline=yes"}, "takes no value"},
        BadCase{"unknown_option", {"--colour"}, "unknown option --colour"},
        BadCase{"two_input_files", {"a.prn", "b.prn"}, "only one printer file"},
        BadCase{"standard_input_and_a_file", {"-", "b.prn"}, "only one printer file"},
        BadCase{"unknown_paper", {"--paper", "legal"}, "--paper takes card, letter or a4"},
        BadCase{"margin_without_unit", {"--margin", "5"}, "such as 0.2in, 5mm or 14pt, not \"5\""},
        BadCase{"negative_margin", {"--margin", "-1mm"}, "not \"-1mm\""},
        BadCase{"margin_too_wide", {"--margin", "2in"}, "a margin of 2 in leaves no room"},
        BadCase{"margin_on_a_sheet",
                {"--paper", "letter", "--margin", "0.3in"},
                "--margin is for --paper card"},
        BadCase{"paper_for_images_only", {"--paper", "a4", "--png", "c"}, "are for the PDF"},
        BadCase{"card_larger_than_the_sheet",
                {"--paper", "letter", "--width", "9"},
                "a card of 9 x 4 in does not fit on a Letter sheet"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace card_preview
