#pragma once
// What every printed card shares: the card line form (left offset, CR LF), blank lines, the
// line count, begin card, end card, titled rules, connector pieces, the parent pair, event
// lines and the overflow step that continues a full card on a new one.

#include <string>
#include <string_view>

#include "card_printer/card_settings.h"
#include "card_printer/paf_records.h"
#include "platform/console.h"
#include "platform/printer.h"

namespace cards {

// Everything a card reads or writes.
struct CardEnvironment {
  const CardSettings& settings;
  const BoxCharacters& box;
  const paf::Database& db;
  platform::PrinterChannel& printer;
  platform::Console& console;
};

// Prints the alignment card: 31 framed lines of 97 characters and an empty 32nd line, then a
// form feed when the form-feed flag is Y.
void print_alignment_card(CardEnvironment& env);

}  // namespace cards
