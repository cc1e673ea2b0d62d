#pragma once
// zeb-cards' one door to the card printer's cards: the individual and marriage cards of zeb,
// printed with its settings and box characters to a printer channel, with no pause before a
// card and the answer C at every overflow prompt, so every continuation card is printed.

#include <cstdint>
#include <optional>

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

  // The card of RIN or MRIN `number`, fetched as the menu's range fetches it.
  void print_individual(std::uint32_t rin);
  void print_marriage(std::uint32_t mrin);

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
  const paf::Database& db_;
  platform::PrinterChannel& printer_;
  ContinueKeys continue_keys_;
  dos::Console console_;
};

}  // namespace card_batch
