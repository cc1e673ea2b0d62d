#pragma once
// The form of a code page 437 name by which cards and index lines are filed: capitals, and
// each accented letter as its plain letter, so that MüLLER files with MULLER.

#include <string>
#include <string_view>

namespace card_texts {

std::string filing_text(std::string_view cp437);

}  // namespace card_texts
