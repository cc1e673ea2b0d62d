#include "card_texts/filing_text.h"

namespace card_texts {

std::string filing_text(std::string_view cp437) {
  // Code page 437 bytes 0x80-0xA5: the accented letters and a few signs.
  static constexpr std::string_view kPlain = "CUEAAAACEEEIIIAAEAAOOOUUYOU$$$$$AIOUNN";
  std::string out;
  out.reserve(cp437.size());
  for (char ch : cp437) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z') {
      out.push_back(static_cast<char>(c - 32));
    } else if (c >= 0x80 && c < 0x80 + kPlain.size()) {
      out.push_back(kPlain[c - 0x80]);
    } else if (c == 0xE1) {
      out += "SS";
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

}  // namespace card_texts
