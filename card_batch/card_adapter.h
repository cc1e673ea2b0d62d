#pragma once
// zeb-cards' one door to the card printer's cards: the individual and marriage cards of zeb,
// printed with its settings and box characters to a printer channel through zeb's card
// pipeline (the layouts of the next records made on other threads), with no pause before a card
// and the answer C at every overflow prompt, so every continuation card is printed.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "card_printer/card_environment.h"
#include "card_printer/card_settings.h"
#include "dos/console.h"
#include "paf/records.h"
#include "platform/printer.h"

namespace card_batch {

class CardAdapter {
 public:
  // `settings` with the pause flag Y is printed as if it were N: there is nobody to press Enter.
  CardAdapter(const card_printer::CardSettings& settings, const card_printer::BoxCharacters& box,
              const paf::Database& db, platform::PrinterChannel& printer);

  // The cards of these RINs or MRINs, in this order, each fetched as the menu's range fetches
  // it. `taken` is called as each number is taken to be laid out (a little ahead of its
  // printing).
  void print_individuals(const std::vector<std::uint32_t>& rins,
                         const std::function<void()>& taken);
  void print_marriages(const std::vector<std::uint32_t>& mrins, const std::function<void()>& taken);

  // Continuation cards printed so far.
  std::uint64_t continuation_cards() const { return continue_keys_.answers; }

 private:
  // Answers every question of a card with C.
  struct ContinueKeys : dos::KeySource {
    std::uint64_t answers = 0;
    std::optional<dos::Key> next_key() override {
      ++answers;
      return dos::Key("C");
    }
  };

  card_printer::CardSettings settings_;
  card_printer::BoxCharacters box_;
  ContinueKeys continue_keys_;
  dos::Console console_;
  card_printer::CardEnvironment env_;  // keeps the cards' caches from one record to the next
};

}  // namespace card_batch
