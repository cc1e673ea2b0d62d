#pragma once
// zeb-cards' one door to the card printer's cards: the individual and marriage cards of zeb,
// printed with its form and box characters to a printer channel through the card pipeline (the
// layouts of the next records made on other threads), with prompts that answer by themselves:
// no pause before a card, Continue at every full card, so every continuation card is printed.

#include <cstdint>
#include <functional>
#include <vector>

#include "card_printer/card_environment.h"
#include "card_printer/card_form.h"
#include "card_printer/card_prompts.h"
#include "card_printer/card_settings.h"
#include "paf/records.h"
#include "platform/printer.h"

namespace card_batch {

class CardAdapter {
 public:
  CardAdapter(const card_printer::CardForm& form, const card_printer::BoxCharacters& box,
              const paf::Database& db, platform::PrinterChannel& printer);

  // The cards of these RINs or MRINs, in this order, each fetched as the menu's range fetches
  // it. `taken` is called on this thread as each number is taken to be laid out (a little
  // ahead of its printing).
  void print_individuals(const std::vector<std::uint32_t>& rins,
                         const std::function<void()>& taken);
  void print_marriages(const std::vector<std::uint32_t>& mrins, const std::function<void()>& taken);

  // Continuation cards printed so far.
  std::uint64_t continuation_cards() const { return prompts_.continuations(); }

 private:
  card_printer::CardForm form_;
  card_printer::BoxCharacters box_;
  card_printer::AlwaysContinue prompts_;
  card_printer::CardEnvironment env_;  // keeps the cards' caches from one record to the next
};

}  // namespace card_batch
