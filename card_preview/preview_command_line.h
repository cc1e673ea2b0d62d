#pragma once
// The command line of zeb-preview:
//   zeb-preview [--pdf FILE] [--png PREFIX] [--dpi N] [--card-length N] [--width IN]
//               [--height IN] [--outline] [--paper card|letter|a4] [--margin LENGTH]
//               [PRINTER_FILE]
//   zeb-preview -h | --help | --version
// Without --pdf and --png it writes cards.pdf. Without PRINTER_FILE it reads standard input.

#include <optional>
#include <string>
#include <vector>

#include "card_preview/card_renderer.h"
#include "card_preview/printed_page.h"
#include "card_preview/sheet_layout.h"
#include "platform/option_table.h"

namespace card_preview {

struct PreviewCommand {
  platform::InfoRequest info = platform::InfoRequest::kNone;  // the rest is empty when asked
  std::optional<std::string> input_path;                      // standard input when empty
  std::optional<std::string> pdf_path;
  std::optional<std::string> png_prefix;
  PreviewSettings settings;
  ImageOptions image;
  PaperChoice paper;  // the PDF's
};

inline constexpr const char* kDefaultPdfPath = "cards.pdf";

// `arguments` without the program name. Throws platform::UsageError naming the bad argument.
PreviewCommand parse_preview_command_line(const std::vector<std::string>& arguments);

// The checks of --paper and --margin once a command line is read (zeb-cards' too): a margin
// is only for card paper, either only for a PDF, and the card must fit the paper. Throws
// PaperError.
void check_paper_options(const PaperChoice& paper, bool paper_given, bool margin_given, bool pdf,
                         const PreviewSettings& settings);

std::string preview_usage();

}  // namespace card_preview
