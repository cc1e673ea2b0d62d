#pragma once
// The command line of zeb-cards:
//   zeb-cards [OPTION]... SOURCE
// SOURCE is a PAF 2 data directory or a GEDCOM file; the options choose the cards, their order,
// the card printer's option codes, the printer codes and where the cards go.

#include <optional>
#include <string>
#include <vector>

#include "card_batch/record_selection.h"
#include "card_preview/sheet_layout.h"
#include "paf/family_line.h"
#include "platform/option_table.h"

namespace card_batch {

enum class CardOrder { kNumber, kName };

struct BatchCommand {
  platform::InfoRequest info = platform::InfoRequest::kNone;  // the rest is empty when asked
  std::string source;
  std::optional<RecordSelection> people;
  std::optional<RecordSelection> marriages;
  std::optional<std::string> surname;  // as typed (UTF-8)
  paf::LineRequest line;               // --descendants, --ancestors, --generations, --spouses
  CardOrder order = CardOrder::kNumber;
  std::optional<std::string> option_codes;
  bool config = false;  // read ZEB.CFG of the current directory
  std::optional<std::string> pdf_path;
  std::optional<std::string> png_prefix;
  card_preview::PaperChoice paper;    // the PDF's
  std::optional<std::string> output;  // a file, a device or "|command"
  std::optional<std::string> setup_file;
  std::optional<std::string> reset_file;
  std::optional<std::string> report;  // a GEDCOM SOURCE's whole conversion report
  bool force = false;
  bool quiet = false;
};

// `arguments` without the program name. Options take their value as the next argument or
// after "=" (--people=all); "--" ends the options. Throws platform::UsageError, also for a
// letter in --options that is no option code of zeb.
BatchCommand parse_batch_command_line(const std::vector<std::string>& arguments);

std::string batch_usage();

}  // namespace card_batch
