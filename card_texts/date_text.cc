#include "card_texts/date_text.h"

#include <algorithm>
#include <string_view>

namespace card_texts {
namespace {

constexpr std::string_view kMonthTable = "   JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

}  // namespace

void write_date_text(const paf::PackedDate& date, char* text) {
  const unsigned b1 = date[0];
  const unsigned b2 = date[1];
  const unsigned b3 = date[2];
  // The fourth byte is not part of the date.
  const unsigned year = b1 * 16 + b2 / 16;
  const unsigned month = (b2 % 16) * 2 + b3 / 128;
  const unsigned day = (b3 % 128) / 4;
  const unsigned qualifier = b3 % 4;

  std::fill_n(text, kDateTextLength, ' ');
  if (day != 0) {
    text[0] = static_cast<char>('0' + day / 10);
    text[1] = static_cast<char>('0' + day % 10);
  }
  // Months past the table (13 and up) leave their three positions blank.
  if (month <= 12) std::copy_n(kMonthTable.data() + 3 * month, 3, text + 2);
  if (year != 0) {
    // One to four digits, left-aligned from position 6.
    char digits[4];
    int count = 0;
    for (unsigned y = year; y != 0; y /= 10) digits[count++] = static_cast<char>('0' + y % 10);
    for (int i = 0; i < count; ++i) text[5 + i] = digits[count - 1 - i];
  }

  // An empty date carries no qualifier text at all.
  const bool empty = day == 0 && (month == 0 || month > 12) && year == 0;
  if (!empty) {
    switch (qualifier) {
      case 0:
        std::copy_n("BEF", 3, text + 9);
        break;
      case 1:
        std::copy_n("ABT", 3, text + 9);
        break;
      case 3:
        std::copy_n("AFT", 3, text + 9);
        break;
      default:
        break;  // 2: an exact date, no qualifier text
    }
  }
}

std::string date_text(const paf::PackedDate& date) {
  std::string text(kDateTextLength, ' ');
  write_date_text(date, text.data());
  return text;
}

}  // namespace card_texts
