#pragma once
// The main menu: the key loop over entries 0 to 9 and the record selection of entries 1 to
// 6 (one number, a typed list, a range).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "card_printer/card_environment.h"
#include "card_printer/record_selection.h"
#include "dos/console.h"
#include "platform/directory_lock.h"

namespace zeb {

// How the menu hands a selected record to a card. The program uses the real cards, and lays
// out the next records of a list or range on other threads (lay_out_ahead); tests put
// recorders here, called record by record.
struct CardPrinters {
  std::function<void(card_printer::CardEnvironment&, float, const paf::IndividualRecord&)>
      individual;
  std::function<void(card_printer::CardEnvironment&, float, const paf::MarriageRecord&)> marriage;
  bool lay_out_ahead = false;
};
CardPrinters real_card_printers();

// Takes the reader's lock of the data directory for the cards of one menu entry (an empty lock
// where there is nothing to lock).
using DataLock = std::function<platform::DirectoryLock()>;

// Shows the menu on `console` and performs entries until entry 0; the cards' prompts are
// those of `env` (ConsolePrompts on the same console). Before the cards of an entry are
// printed, `lock_data` (when given) is held for them, and the database looks at its files
// again (another program may have changed them); when they changed, the texts kept from them
// are forgotten. Entry 0 copies reset.ZEB from `current_dir` to the printer, clears the screen
// and returns exit status 0.
int run_main_menu(card_printer::CardEnvironment& env, dos::Console& console,
                  const std::filesystem::path& current_dir,
                  const CardPrinters& printers = real_card_printers(),
                  const DataLock& lock_data = {});

}  // namespace zeb
