/*
 * Reads the arguments into a PreviewCommand and then checks them as a whole. The option table
 * pairs each name with a handler that checks one value and stores it. Rules that involve several
 * options are applied only after all arguments are read, so the order in which they were typed
 * doesn't matter. Bad values throw UsageError, and a PaperError from the paper check is turned
 * into one.
 */
#include "card_preview/preview_command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "platform/option_table.h"

namespace card_preview {
namespace {

double number_in_range(const std::string& option, const std::string& text, double low,
                       double high) {
  double value = 0;
  const char* end = text.data() + text.size();
  // from_chars stops at the first character that doesn't fit, so "150dpi" gives 150 with `rest`
  // short of the end and is refused. It ignores the locale, and the decimal sign is always a
  // point.
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  // from_chars also reads "nan", which is neither below `low` nor above `high`; only the isfinite
  // test catches it.
  if (text.empty() || error != std::errc{} || rest != end || !std::isfinite(value) || value < low ||
      value > high) {
    char range[64];
    std::snprintf(range, sizeof range, "%g to %g", low, high);
    throw platform::UsageError(option + " wants a number from " + range + ", not \"" + text + "\"");
  }
  return value;
}

int whole_number_in_range(const std::string& option, const std::string& text, int low, int high) {
  const double value = number_in_range(option, text, low, high);
  // Whole values in other spellings pass, such as "32.0" or "3.2e1", while "32.5" is refused. The
  // range check has already run, so the value fits an int and the cast below is exact.
  if (value != std::floor(value)) {
    throw platform::UsageError(option + " wants a whole number, not \"" + text + "\"");
  }
  return static_cast<int>(value);
}

}  // namespace

void check_paper_options(const PaperChoice& paper, bool paper_given, bool margin_given, bool pdf,
                         const PreviewSettings& settings) {
  if (margin_given && paper.paper != Paper::kCard) {
    throw PaperError("--margin is for --paper card: cards on a sheet are at their real size");
  }
  if ((paper_given || margin_given) && !pdf) {
    throw PaperError("--paper and --margin are for the PDF: PNG images are one card each");
  }
  const double width = settings.page_width_in, height = settings.page_height_in;
  // The layout itself is dropped. The call is made for the PaperError it throws when the card
  // doesn't fit the paper, so the user hears of it before any card is drawn.
  lay_out_cards(paper, width, height, Box{0, 0, width, height});
}

PreviewCommand parse_preview_command_line(const std::vector<std::string>& arguments) {
  PreviewCommand command;
  // These record that an option was typed, which its value can't show: "--paper card" names the
  // default and still counts as given.
  bool paper_given = false, margin_given = false;
  // The handlers hold references to the locals above, so they may run only within this function.
  // The second field tells whether the option takes a value; --outline takes none and ignores its
  // string.
  const std::vector<platform::Option> options = {
      {"--pdf", true,
       [&](const std::string& v) {
         if (v.empty()) throw platform::UsageError("--pdf wants a file name");
         command.pdf_path = v;
       }},
      {"--png", true,
       [&](const std::string& v) {
         if (v.empty()) throw platform::UsageError("--png wants a file name prefix");
         command.png_prefix = v;
       }},
      {"--dpi", true,
       [&](const std::string& v) { command.image.dpi = number_in_range("--dpi", v, 10, 2400); }},
      {"--card-length", true,
       [&](const std::string& v) {
         command.settings.card_length = whole_number_in_range("--card-length", v, 1, 999);
       }},
      {"--width", true,
       [&](const std::string& v) {
         command.settings.page_width_in = number_in_range("--width", v, 0.5, 100);
       }},
      {"--height", true,
       [&](const std::string& v) {
         command.settings.page_height_in = number_in_range("--height", v, 0.5, 100);
       }},
      {"--paper", true,
       [&](const std::string& name) {
         const std::optional<Paper> paper = paper_named(name);
         if (!paper) {
           throw platform::UsageError("--paper takes card, letter or a4, not \"" + name + "\"");
         }
         command.paper.paper = *paper;
         paper_given = true;
       }},
      {"--margin", true,
       [&](const std::string& text) {
         const std::optional<double> margin = length_in_inches(text);
         if (!margin) {
           throw platform::UsageError("--margin wants a length such as 0.2in, 5mm or 14pt, not \"" +
                                      text + "\"");
         }
         command.paper.margin_in = *margin;
         margin_given = true;
       }},
      {"--outline", false, [&](const std::string&) { command.image.outline = true; }},
  };
  // Kept apart from input_path, because "-" leaves that unset and yet counts as the one operand:
  // "- other.prn" is refused.
  bool input_given = false;
  command.info = platform::read_options(arguments, options, [&](const std::string& operand) {
    if (input_given) throw platform::UsageError("only one printer file, not also " + operand);
    input_given = true;
    if (operand != "-") command.input_path = operand;
  });
  // Returning before the checks below lets a request for information succeed even if the other
  // options don't go together.
  if (command.info != platform::InfoRequest::kNone) return command;
  // The default has to be set before the paper check, which asks whether there is a PDF. That way
  // "--margin 5mm" alone is accepted, but together with just --png it is refused.
  if (!command.pdf_path && !command.png_prefix) command.pdf_path = kDefaultPdfPath;
  try {
    check_paper_options(command.paper, paper_given, margin_given, command.pdf_path.has_value(),
                        command.settings);
  } catch (const PaperError& error) {
    throw platform::UsageError(error.what());
  }
  const double side = std::max(command.settings.page_width_in, command.settings.page_height_in);
  // The longer side decides: 6 in at 2400 dpi is 14400 pixels and passes, 100 in at 400 dpi is
  // 40000 and doesn't. A run that makes only a PDF skips the test, as the resolution is for the
  // images.
  if (command.png_prefix && side * command.image.dpi > 32767) {
    throw platform::UsageError(
        "--dpi is too high for a card this size (at most 32767 pixels a side)");
  }
  return command;
}

std::string preview_usage() {
  // The option names and defaults are typed out here, not taken from the table or the settings, so
  // a change there has to be repeated in this text.
  return "Usage: zeb-preview [OPTION]... [PRINTER_FILE]\n"
         "Shows the cards of a printer byte stream (as written by zeb to LPT1.PRN) as they\n"
         "come out of a 9-pin Epson printer loaded with index cards: a PDF with one page per\n"
         "card, and PNG images. Reads standard input when PRINTER_FILE is missing or \"-\".\n"
         "\n"
         "  --pdf FILE         write the cards to the PDF file FILE (\"-\": standard output)\n"
         "  --png PREFIX       write one PNG image per card: PREFIX-001.png, PREFIX-002.png, ...\n"
         "  --dpi N            resolution of the PNG images (default 150)\n"
         "  --card-length N    lines per card when the stream sets no page length (default 32)\n"
         "  --width IN         card width in inches (default 6)\n"
         "  --height IN        card height in inches (default 4)\n"
         "  --outline          draw the card's edge on the PNG images\n"
         "  --paper PAPER      the PDF's paper: card (default), one page a card; letter or a4,\n"
         "                     two cards a sheet at their real size, with cut marks\n"
         "  --margin LENGTH    blank edge of a card page, such as 0.2in (default), 5mm, 14pt;\n"
         "                     0 draws the card edge to edge\n"
         "  -h, --help         show this help\n"
         "  --version          show the version\n"
         "\n"
         "Without --pdf and --png the cards go to cards.pdf. A new card starts at every form\n"
         "feed and after each card length of lines.\n";
}

}  // namespace card_preview
