#include "card_texts/date_text.h"

#include <string_view>

namespace card_texts {
namespace {

constexpr std::string_view kMonthTable = "   JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";
constexpr std::size_t kDateTextLength = 12;

}  // namespace

std::string date_text(const paf::PackedDate& date) {
  const unsigned b1 = date[0];
  const unsigned b2 = date[1];
  const unsigned b3 = date[2];
  // The fourth byte is not part of the date.
  const unsigned year = b1 * 16 + b2 / 16;
  const unsigned month = (b2 % 16) * 2 + b3 / 128;
  const unsigned day = (b3 % 128) / 4;
  const unsigned qualifier = b3 % 4;

  std::string text(kDateTextLength, ' ');
  if (day != 0) {
    text[0] = static_cast<char>('0' + day / 10);
    text[1] = static_cast<char>('0' + day % 10);
  }
  // Months past the table (13 and up) leave their three positions blank.
  if (month <= 12) text.replace(2, 3, kMonthTable.substr(3 * month, 3));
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
        text.replace(9, 3, "BEF");
        break;
      case 1:
        text.replace(9, 3, "ABT");
        break;
      case 3:
        text.replace(9, 3, "AFT");
        break;
      default:
        break;  // 2: an exact date, no qualifier text
    }
  }
  return text;
}

}  // namespace card_texts
