#include "card_texts/date_text.h"

#include <algorithm>
#include <string_view>

namespace card_texts {

void write_date_text(const paf::PackedDate& packed, char* text) {
  const paf::Date date = paf::unpack_date(packed);
  std::fill_n(text, kDateTextLength, ' ');
  if (date.day != 0) {
    text[0] = static_cast<char>('0' + date.day / 10);
    text[1] = static_cast<char>('0' + date.day % 10);
  }
  // Months past the table (13 and up) leave their three positions blank.
  const bool has_month = paf::is_calendar_month(date.month);
  if (has_month) std::copy_n(paf::kMonthAbbreviations[date.month - 1].data(), 3, text + 2);
  if (date.year != 0) {
    // One to four digits, left-aligned from position 6.
    char digits[4];
    int count = 0;
    for (int y = date.year; y != 0; y /= 10) digits[count++] = static_cast<char>('0' + y % 10);
    for (int i = 0; i < count; ++i) text[5 + i] = digits[count - 1 - i];
  }

  // An empty date carries no qualifier text at all.
  const bool empty = date.day == 0 && !has_month && date.year == 0;
  const std::string_view qualifier = paf::qualifier_text(date.qualifier);
  if (!empty && !qualifier.empty()) std::copy_n(qualifier.data(), 3, text + 9);
}

std::string date_text(const paf::PackedDate& date) {
  std::string text(kDateTextLength, ' ');
  write_date_text(date, text.data());
  return text;
}

}  // namespace card_texts
