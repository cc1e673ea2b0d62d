#include "card_batch/card_adapter.h"

#include <optional>

#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/main_menu.h"
#include "card_printer/marriage_card.h"

namespace card_batch {

CardAdapter::CardAdapter(const card_printer::CardSettings& settings,
                         const card_printer::BoxCharacters& box, const paf::Database& db,
                         platform::PrinterChannel& printer)
    : settings_(settings), box_(box), db_(db), printer_(printer), console_(continue_keys_) {
  settings_.pause = 'N';
}

void CardAdapter::print_individual(std::uint32_t rin) {
  const float value = static_cast<float>(rin);
  const std::optional<std::uint64_t> record = card_printer::selected_record_number(value);
  if (!record) return;
  card_printer::CardEnvironment env{settings_, box_, db_, printer_, console_};
  card_printer::print_individual_card(env, value, db_.individual_record(*record));
}

void CardAdapter::print_marriage(std::uint32_t mrin) {
  const float value = static_cast<float>(mrin);
  const std::optional<std::uint64_t> record = card_printer::selected_record_number(value);
  if (!record) return;
  card_printer::CardEnvironment env{settings_, box_, db_, printer_, console_};
  card_printer::print_marriage_card(env, value, db_.marriage_record(*record));
}

}  // namespace card_batch
