#pragma once
// The main menu: the key loop over entries 0 to 9 and the record selection of entries 1 to
// 6 (one number, a typed list, a range).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "card_printer/card_output.h"

namespace card_printer {

// The record number a typed RIN or MRIN selects: v + 1 in 32-bit float arithmetic, rounded
// halves to even. Nothing when it comes out below 1 (or is no finite number).
std::optional<std::uint64_t> selected_record_number(float value);

// The token values of a typed list, in order, as the menu prints them: the line with one
// blank appended is cut at every blank; a token whose text value is 0 (empty, 0, a word) is
// left out.
std::vector<float> list_values(std::string_view line);

// How the menu hands a selected record to a card. The program uses the real cards; tests put
// recorders here.
struct CardPrinters {
  std::function<void(CardEnvironment&, float, const paf::IndividualRecord&)> individual;
  std::function<void(CardEnvironment&, float, const paf::MarriageRecord&)> marriage;
};
CardPrinters real_card_printers();

// Shows the menu and performs entries until entry 0, which copies reset.ZEB from
// `current_dir` to the printer, clears the screen and returns exit status 0.
int run_main_menu(CardEnvironment& env, const std::filesystem::path& current_dir,
                  const CardPrinters& printers = real_card_printers());

}  // namespace card_printer
