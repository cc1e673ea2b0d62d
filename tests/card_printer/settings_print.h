#pragma once
// Card settings, forms and box characters as the tests show them when a comparison of whole
// structs fails.

#include <ostream>

#include "card_printer/card_form.h"
#include "card_printer/card_settings.h"

namespace card_printer {

inline void PrintTo(const CardSettings& s, std::ostream* out) {
  *out << "{path \"" << s.data_path << "\" W" << s.pause << " F" << s.form_feed << " G"
       << s.alternate << " P\"" << s.port << "\" L" << s.card_length << " A" << s.autofeed << " "
       << s.autofeed_count << " O" << s.left_offset << "}";
}

inline void PrintTo(const CardForm& f, std::ostream* out) {
  *out << "{pause " << f.pause << ", form feed " << f.form_feed << ", line drawing "
       << f.line_drawing << ", length " << f.card_length << ", autofeed " << f.autofeed << " "
       << f.autofeed_lines << ", offset " << f.left_offset << "}";
}

inline void PrintTo(const BoxCharacters& b, std::ostream* out) {
  *out << "{\"" << b.top_left << b.top_right << b.bottom_left << b.bottom_right << b.vertical
       << b.horizontal << b.tee << b.fill << "\"}";
}

}  // namespace card_printer
