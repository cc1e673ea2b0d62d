#pragma once
// The form of a card line: a card line is the left offset in blanks, the text, CR LF; a blank
// line is CR LF alone.

#include <string>
#include <string_view>

#include "card_printer/card_form.h"

namespace card_printer {

inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr char kFormFeed = '\f';

// The bytes of a card line: the left offset in blanks, the text, CR LF.
std::string card_line_bytes(const CardForm& form, std::string_view text);

// `count` blanks, or CR LF pairs, from a constant run: each piece is at most `kRunLength`.
inline constexpr long kRunLength = 64;
std::string_view blank_run(long count);
std::string_view line_end_run(long count);

}  // namespace card_printer
