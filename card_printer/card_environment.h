#pragma once
// Everything a card reads or writes: the form, the box characters, the database, the
// printer, the prompts, and the things the cards keep between records (the rules of the box
// characters, the name texts by RIN, a cache of place texts, the layout being printed).

#include <memory>
#include <optional>
#include <vector>

#include "card_printer/card_form.h"
#include "card_printer/card_layout.h"
#include "card_printer/card_prompts.h"
#include "card_printer/card_rules.h"
#include "card_printer/card_settings.h"
#include "card_texts/name_text_memo.h"
#include "card_texts/place_text_cache.h"
#include "paf/records.h"
#include "platform/printer.h"

namespace card_printer {

// What a child line needs of a child met in a child chain (14 bytes, so that even a chain of
// every record of the file takes little memory).
struct ChildRecord {
  std::uint16_t rin;
  paf::PackedDate birth_date;
  paf::PlaceField birth_place;
};

// The scratch of one thread that makes layouts.
struct LayoutScratch {
  card_texts::PlaceTextCache places;
  std::vector<ChildRecord> children;  // the children of one marriage, in chain order
};

// What a layout reads: a pure view of the database and the settings, and the scratch of its
// thread. The name memo may be shared between threads.
struct LayoutContext {
  const paf::Database& db;
  const CardRules& rules;
  card_texts::NameTextMemo& names;
  LayoutScratch& scratch;
  long left_offset = 0;
};

// What the cards keep between records, made on first use.
class CardCaches {
 public:
  const CardRules& rules(const BoxCharacters& box) {
    if (!rules_) rules_ = make_card_rules(box);
    return *rules_;
  }
  card_texts::NameTextMemo& names() { return *names_; }
  LayoutScratch& scratch() { return *scratch_; }
  CardLayout& layout() { return layout_; }
  // The database's files changed: texts made before are stale.
  void forget() {
    names_->forget();
    scratch_->places.forget();
  }

 private:
  std::optional<CardRules> rules_;
  std::unique_ptr<card_texts::NameTextMemo> names_ = std::make_unique<card_texts::NameTextMemo>();
  std::unique_ptr<LayoutScratch> scratch_ = std::make_unique<LayoutScratch>();
  CardLayout layout_;
};

struct CardEnvironment {
  const CardForm& form;
  const BoxCharacters& box;
  const paf::Database& db;
  platform::PrinterChannel& printer;
  CardPrompts& prompts;
  CardCaches caches{};

  const CardRules& rules() { return caches.rules(box); }
  // The layout context of this thread's cards.
  LayoutContext layout_context();
};

}  // namespace card_printer
