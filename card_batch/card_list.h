#pragma once
// The cards of a run: the records the selections name, those of one surname or of a family line
// when asked, in number order or in the order of a card box (surname, given names, number).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_batch/batch_command_line.h"
#include "card_batch/record_selection.h"
#include "paf/family_line.h"
#include "paf/records.h"

namespace card_batch {

struct CardChoice {
  std::optional<RecordSelection> people;
  std::optional<RecordSelection> marriages;
  std::optional<std::string> surname;  // in its filing form (surname_for_filing)
  paf::LineRequest line;               // a family line, when it names a root
  CardOrder order = CardOrder::kNumber;
};

struct CardList {
  std::vector<std::uint32_t> people;     // RINs, in printing order
  std::vector<std::uint32_t> marriages;  // MRINs, in printing order
  std::vector<std::string> line_damage;  // the broken links the family line met
  std::size_t size() const { return people.size() + marriages.size(); }
};

// Throws platform::ErrorStop for a number of a selection beyond the database, and
// platform::UsageError for a root of the line that is no person ("--descendants: RIN 40 is
// beyond the database ...").
CardList choose_cards(const paf::Database& db, const CardChoice& choice);

// A typed surname (UTF-8) in the form cards are filed by (card_texts::filing_text): code page
// 437, capitals, accented letters as their plain letters, leading and trailing blanks dropped;
// so Höglund, HÖGLUND and hoglund are one surname.
std::string surname_for_filing(std::string_view typed);

// The surname and the given names of a person as the name text of the cards shows them,
// without the blanks around them.
std::string printed_surname(const paf::Database& db, const paf::IndividualRecord& person);
std::string printed_given_names(const paf::Database& db, const paf::IndividualRecord& person);

}  // namespace card_batch
