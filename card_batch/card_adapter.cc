/*
 * Feeds lists of record numbers to the card pipeline through a value source that reports each
 * number as it is handed over. Both kinds of card share one environment, so what it keeps lasts
 * from call to call.
 */
#include "card_batch/card_adapter.h"

#include "card_printer/card_pipeline.h"

namespace card_batch {
namespace {

// The numbers as the values a range of the menu hands over.
class NumberValues : public card_printer::ValueSource {
 public:
  // Keeps references only, so the list and the callback must outlive this object.
  NumberValues(const std::vector<std::uint32_t>& numbers, const std::function<void()>& taken)
      : numbers_(numbers), taken_(taken) {}
  std::optional<float> next() override {
    if (next_ == numbers_.size()) return std::nullopt;
    // Called before the number is handed over, and not at the end of the list. An empty function
    // would throw here.
    taken_();
    return static_cast<float>(numbers_[next_++]);
  }

 private:
  const std::vector<std::uint32_t>& numbers_;
  const std::function<void()>& taken_;
  std::size_t next_ = 0;
};

}  // namespace

// env_ is built from the members form_, box_ and prompts_, so it must stay declared after them:
// members are initialised in declaration order.
CardAdapter::CardAdapter(const card_printer::CardForm& form, const card_printer::BoxCharacters& box,
                         const paf::Database& db, platform::PrinterChannel& printer)
    : form_(form), box_(box), env_{form_, box_, db, printer, prompts_} {}

void CardAdapter::print_individuals(const std::vector<std::uint32_t>& rins,
                                    const std::function<void()>& taken) {
  NumberValues values(rins, taken);
  card_printer::print_cards_in_order(env_, card_printer::CardKind::kIndividual, values,
                                     card_printer::layout_workers());
}

void CardAdapter::print_marriages(const std::vector<std::uint32_t>& mrins,
                                  const std::function<void()>& taken) {
  NumberValues values(mrins, taken);
  card_printer::print_cards_in_order(env_, card_printer::CardKind::kMarriage, values,
                                     card_printer::layout_workers());
}

}  // namespace card_batch
