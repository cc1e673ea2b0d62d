#pragma once
// The cards of a run: the records the selections name, those of one surname when asked, in
// number order or in the order of a card box (surname, given names, number).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_batch/batch_command_line.h"
#include "card_batch/record_selection.h"
#include "paf/records.h"

namespace card_batch {

struct CardChoice {
  std::optional<RecordSelection> people;
  std::optional<RecordSelection> marriages;
  std::optional<std::string> surname;  // in the cards' capitals (code page 437)
  CardOrder order = CardOrder::kNumber;
};

struct CardList {
  std::vector<std::uint32_t> people;     // RINs, in printing order
  std::vector<std::uint32_t> marriages;  // MRINs, in printing order
  std::size_t size() const { return people.size() + marriages.size(); }
};

// Throws platform::ErrorStop for a number beyond the database.
CardList choose_cards(const paf::Database& db, const CardChoice& choice);

// A typed surname (UTF-8) in the capitals the cards print: code page 437, a..z as capitals,
// leading and trailing blanks dropped.
std::string surname_as_printed(std::string_view typed);

// The surname and the given names of a person as the name text of the cards shows them,
// without the blanks around them.
std::string printed_surname(const paf::Database& db, const paf::IndividualRecord& person);
std::string printed_given_names(const paf::Database& db, const paf::IndividualRecord& person);

}  // namespace card_batch
