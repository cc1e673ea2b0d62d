#include "card_batch/batch_command_line.h"

#include "basic/program_info.h"
#include "card_batch/batch_error.h"
#include "card_preview/preview_command_line.h"

namespace card_batch {

BatchCommand parse_batch_command_line(const std::vector<std::string>& arguments) {
  BatchCommand command;
  std::vector<std::string> positional;
  bool options_end = false;
  bool paper_given = false, margin_given = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_end || argument.size() < 2 || argument.compare(0, 2, "--") != 0) {
      if (!options_end && argument.size() > 1 && argument[0] == '-') {
        throw UsageError("unknown option " + argument);
      }
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      options_end = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = argument.substr(equals + 1);
    const auto value = [&]() -> std::string {
      if (attached) return *attached;
      if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
      return arguments[++i];
    };
    const auto flag = [&](bool& target) {
      if (attached) throw UsageError(name + " takes no value");
      target = true;
    };
    if (name == "--help") {
      flag(command.help);
      return command;
    } else if (name == "--version") {
      flag(command.version);
      return command;
    } else if (name == "--people") {
      command.people = parse_selection(name, value());
    } else if (name == "--marriages") {
      command.marriages = parse_selection(name, value());
    } else if (name == "--surname") {
      command.surname = value();
    } else if (name == "--order") {
      const std::string order = value();
      if (order == "rin") {
        command.order = CardOrder::kNumber;
      } else if (order == "name") {
        command.order = CardOrder::kName;
      } else {
        throw UsageError("--order takes rin or name, not " + order);
      }
    } else if (name == "--options") {
      command.option_codes = value();
      // A data path among the codes would have its letters read as codes (P, A, F...).
      if (command.option_codes->find_first_of("<>") != std::string::npos) {
        throw UsageError("--options takes option codes only; the data is the SOURCE");
      }
    } else if (name == "--config") {
      flag(command.config);
    } else if (name == "--pdf") {
      command.pdf_path = value();
    } else if (name == "--png") {
      command.png_prefix = value();
    } else if (name == "--paper") {
      const std::string paper = value();
      const std::optional<card_preview::Paper> named = card_preview::paper_named(paper);
      if (!named) throw UsageError("--paper takes card, letter or a4, not " + paper);
      command.paper.paper = *named;
      paper_given = true;
    } else if (name == "--margin") {
      const std::string length = value();
      const std::optional<double> inches = card_preview::length_in_inches(length);
      if (!inches) {
        throw UsageError("--margin takes a length such as 0.2in, 5mm or 14pt, not " + length);
      }
      command.paper.margin_in = *inches;
      margin_given = true;
    } else if (name == "--output") {
      command.output = value();
    } else if (name == "--setup") {
      command.setup_file = value();
    } else if (name == "--reset") {
      command.reset_file = value();
    } else if (name == "--force") {
      flag(command.force);
    } else if (name == "--quiet") {
      flag(command.quiet);
    } else {
      throw UsageError("unknown option " + name);
    }
  }
  if (positional.empty())
    throw UsageError("no SOURCE given (a PAF 2 data directory or a GEDCOM file)");
  if (positional.size() > 1) throw UsageError("more than one SOURCE: " + positional[1]);
  command.source = positional[0];
  if (command.source.empty()) throw UsageError("the SOURCE is empty");
  if (!command.people && !command.marriages) {
    throw UsageError("no cards chosen: give --people, --marriages or both");
  }
  if (!command.pdf_path && !command.png_prefix && !command.output) {
    throw UsageError("no output chosen: give --output, --pdf or --png");
  }
  try {
    card_preview::check_paper_options(command.paper, paper_given, margin_given,
                                      command.pdf_path.has_value(),
                                      card_preview::PreviewSettings{});
  } catch (const card_preview::PaperError& error) {
    throw UsageError(error.what());
  }
  for (const std::optional<std::string>* path :
       {&command.pdf_path, &command.png_prefix, &command.output, &command.setup_file,
        &command.reset_file}) {
    if (*path && (*path)->empty()) throw UsageError("an empty file name was given");
  }
  return command;
}

std::string batch_usage() {
  return "Usage: zeb-cards [OPTION]... SOURCE\n"
         "Prints index cards of a PAF 2 database without the terminal, as zeb prints them.\n"
         "\n"
         "  SOURCE            a PAF 2 data directory (DOS spelling, as zeb takes it), or a\n"
         "                    GEDCOM file (imported in memory; its report goes to standard error)\n"
         "  --people SEL      individual cards: all, or RINs and ranges such as 1-200,305,410-412\n"
         "  --marriages SEL   marriage cards, the same way with MRINs\n"
         "  --surname NAME    only the people (and the marriages of couples) with this surname,\n"
         "                    matched as the cards print it (capitals)\n"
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
         "  --force           replace an existing output file\n"
         "  --quiet           no progress bar and no summary\n"
         "  --help            show this text\n"
         "  --version         show the version\n"
         "\n"
         "Without --setup and --reset, a PDF or PNG of a directory with no ESCGEN.ZEB and\n"
         "RESET.ZEB is made with the Epson codes for condensed print at 8 lines per inch.\n";
}

std::string batch_version() { return basic::version_text("zeb-cards"); }

}  // namespace card_batch
