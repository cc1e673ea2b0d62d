/*
 * Turns the arguments of zeb-cards into a BatchCommand and holds the help text. Parsing has two
 * stages: a table of options, whose handlers write straight into the command, is run over the
 * arguments, and then the filled command is checked as a whole, because some rules join several
 * options. A value of the wrong form is refused in its handler, a missing or clashing choice
 * afterwards. A request for information skips the second stage.
 */
#include "card_batch/batch_command_line.h"

#include <utility>

#include "card_preview/preview_command_line.h"
#include "paf_convert/line_options.h"
#include "platform/option_table.h"

namespace card_batch {

namespace {

// The letters of zeb's option codes (W F G P L A O) and of their values (Y N); digits,
// blanks and other characters zeb passes over.
constexpr std::string_view kOptionCodeLetters = "WFGPLAOYN";

// Looks at single characters, not at their order or combination: "gy2" passes, "GX" is refused
// because of the X, and "YY" passes.
void check_option_codes(const std::string& codes) {
  // A data path among the codes would have its letters read as codes (P, A, F...).
  if (codes.find_first_of("<>") != std::string::npos) {
    throw platform::UsageError("--options takes option codes only; the data is the SOURCE");
  }
  for (const char c : codes) {
    // Folded by hand so that the result does not depend on the locale; the message below still
    // quotes the character as it was typed.
    const char letter = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    if (letter >= 'A' && letter <= 'Z' && kOptionCodeLetters.find(letter) == std::string::npos) {
      throw platform::UsageError("--options: " + std::string(1, c) +
                                 " is no option code (W, F, G, P, L, A, O)");
    }
  }
}

}  // namespace

BatchCommand parse_batch_command_line(const std::vector<std::string>& arguments) {
  BatchCommand command;
  // command.paper starts with default values, which cannot be told from typed ones, so these
  // remember whether --paper and --margin were given.
  bool paper_given = false, margin_given = false;
  // The handlers made here and by `flag` hold a reference to a field of `command`, so they must
  // not be used after it is gone. A handler called twice keeps the later value.
  const auto set = [](std::optional<std::string>& target) {
    return [&target](const std::string& value) { target = value; };
  };
  const auto flag = [](bool& target) { return [&target](const std::string&) { target = true; }; };
  // The second field of an entry tells whether the option takes a value; the handler of one that
  // does not ignores its argument.
  std::vector<platform::Option> options = {
      {"--people", true,
       [&](const std::string& v) { command.people = parse_selection("--people", v); }},
      {"--marriages", true,
       [&](const std::string& v) { command.marriages = parse_selection("--marriages", v); }},
      {"--surname", true, set(command.surname)},
      {"--order", true,
       [&](const std::string& v) {
         // The spelling must match exactly, so "Name" is refused.
         if (v == "rin") {
           command.order = CardOrder::kNumber;
         } else if (v == "name") {
           command.order = CardOrder::kName;
         } else {
           throw platform::UsageError("--order takes rin or name, not " + v);
         }
       }},
      {"--options", true,
       [&](const std::string& v) {
         // Checked before it is stored, so option_codes holds only text that passed.
         check_option_codes(v);
         command.option_codes = v;
       }},
      {"--config", false, flag(command.config)},
      {"--pdf", true, set(command.pdf_path)},
      {"--png", true, set(command.png_prefix)},
      {"--paper", true,
       [&](const std::string& v) {
         const std::optional<card_preview::Paper> named = card_preview::paper_named(v);
         if (!named) throw platform::UsageError("--paper takes card, letter or a4, not " + v);
         command.paper.paper = *named;
         paper_given = true;
       }},
      {"--margin", true,
       [&](const std::string& v) {
         const std::optional<double> inches = card_preview::length_in_inches(v);
         if (!inches) {
           throw platform::UsageError("--margin takes a length such as 0.2in, 5mm or 14pt, not " +
                                      v);
         }
         command.paper.margin_in = *inches;
         margin_given = true;
       }},
      {"--output", true, set(command.output)},
      {"--setup", true, set(command.setup_file)},
      {"--reset", true, set(command.reset_file)},
      {"--report", true, set(command.report)},
      {"--force", false, flag(command.force)},
      {"--quiet", false, flag(command.quiet)},
  };
  // The family line options are bound to command.line and must join the table before read_options
  // runs, or they would be unknown to it.
  for (platform::Option& option : paf_convert::line_options(command.line)) {
    options.push_back(std::move(option));
  }
  std::vector<std::string> sources;
  // Operands are gathered in a list, so that none, one and several can be told apart below.
  command.info = platform::read_options(
      arguments, options, [&](const std::string& operand) { sources.push_back(operand); });
  // Someone asking for help or the version need not give a SOURCE or choose cards, so this return
  // must stay ahead of the checks.
  if (command.info != platform::InfoRequest::kNone) return command;
  if (sources.empty()) {
    throw platform::UsageError("no SOURCE given (a PAF 2 data directory or a GEDCOM file)");
  }
  if (sources.size() > 1) throw platform::UsageError("more than one SOURCE: " + sources[1]);
  command.source = sources[0];
  // An argument of "" still counts as one operand and so gets past the two checks before this one.
  if (command.source.empty()) throw platform::UsageError("the SOURCE is empty");
  // --surname and the family line options only narrow a selection, so on their own they choose no
  // cards.
  if (!command.people && !command.marriages) {
    throw platform::UsageError("no cards chosen: give --people, --marriages or both");
  }
  // This looks at the line request alone; its roots are compared with the database later, in
  // choose_cards.
  paf_convert::check_line_options(command.line);
  // --setup, --reset and --report also name files, but none of them receives cards, so they do not
  // count as an output.
  if (!command.pdf_path && !command.png_prefix && !command.output) {
    throw platform::UsageError("no output chosen: give --output, --pdf or --png");
  }
  try {
    card_preview::check_paper_options(command.paper, paper_given, margin_given,
                                      command.pdf_path.has_value(),
                                      card_preview::PreviewSettings{});
  } catch (const card_preview::PaperError& error) {
    // Rethrown as a UsageError so that a paper fault is reported like the other faults of the
    // command line.
    throw platform::UsageError(error.what());
  }
  // The addresses are listed to avoid copying the strings. An option left out is skipped, but one
  // given as "" is refused: --output "" passes the output check above, which only asks whether a
  // value is present, and is caught here.
  for (const std::optional<std::string>* path :
       {&command.pdf_path, &command.png_prefix, &command.output, &command.setup_file,
        &command.reset_file, &command.report}) {
    if (*path && (*path)->empty()) throw platform::UsageError("an empty file name was given");
  }
  return command;
}

// The text is not derived from the option table, so a new or changed option must be entered here
// too. Adjacent literals are joined as they stand, so each printed line needs its own "\n"; the
// --reset line is split over two literals.
std::string batch_usage() {
  return "Usage: zeb-cards [OPTION]... SOURCE\n"
         "Prints index cards of a PAF 2 database without the terminal, as zeb prints them.\n"
         "\n"
         "  SOURCE            a PAF 2 data directory (DOS spelling, as zeb takes it), or a\n"
         "                    GEDCOM file (imported in memory; its report goes to standard error)\n"
         "  --people SEL      individual cards: all, or RINs and ranges such as 1-200,305,410-412\n"
         "  --marriages SEL   marriage cards, the same way with MRINs\n"
         "  --surname NAME    only the people (and the marriages of couples) with this surname,\n"
         "                    matched as cards are filed: letter case and accents do not matter\n"
         "  --descendants RIN only a family line: the person and every descendant,\n"
         "  --ancestors RIN   or every ancestor (both: either line); the marriages of\n"
         "                    the people of the line\n"
         "  --generations N   at most N generations from the person (1: children or parents)\n"
         "  --spouses         also those married to someone of the line\n"
         "  --order rin|name  cards by number (default), or by surname and given names\n"
         "  --options CODES   zeb's option codes (W is ignored; F, G, L, A, O as in zeb)\n"
         "  --config          read ZEB.CFG of the current directory, as zeb does\n"
         "  --pdf FILE        the cards as a PDF file, one 6x4 inch page per card\n"
         "  --paper PAPER     the PDF's paper: card (default), one page a card; letter or a4,\n"
         "                    two cards a sheet at their real size, with cut marks\n"
         "  --margin LENGTH   blank edge of a card page, such as 0.2in (default), 5mm, 14pt;\n"
         "                    0 draws the card edge to edge\n"
         "  --png PREFIX      the cards as PNG images PREFIX-001.png, PREFIX-002.png, ...\n"
         "  --output FILE     the raw printer stream; FILE may be a device or \"|command\"\n"
         "  --setup FILE      printer codes sent first (default ESCGEN.ZEB of the current\n"
         "                    directory)\n"
         "  --reset FILE      printer codes sent last (default RESET.ZEB of the current "
         "directory)\n"
         "  --report FILE     the whole conversion report of a GEDCOM SOURCE, every message\n"
         "                    with its line (standard error shows the first 50)\n"
         "  --force           replace an existing output file\n"
         "  --quiet           only errors: no progress bar, import report or summary\n"
         "  -h, --help        show this text\n"
         "  --version         show the version\n"
         "\n"
         "When the current directory has no ESCGEN.ZEB and RESET.ZEB and neither --setup\n"
         "nor --reset is given, a PDF or PNG is drawn as with the Epson codes for condensed\n"
         "print at 8 lines per inch.\n";
}

}  // namespace card_batch
