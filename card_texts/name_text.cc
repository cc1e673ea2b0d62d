#include "card_texts/name_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "basic/basic_number.h"
#include "card_texts/printable.h"

namespace card_texts {
namespace {

constexpr std::size_t kNameColumns = 37;  // columns 1-37 hold the start of the joined name
constexpr std::size_t kSexColumn = 38;    // 0-based index of column 39
constexpr std::size_t kRinColumn = 39;    // 0-based index of column 40
constexpr std::size_t kRinWidth = 5;
constexpr std::size_t kLastColumn = 44;  // 0-based index of column 45
// Only the first 16 characters of a name's text field are examined.
constexpr std::size_t kExaminedLength = 16;
// Surname (16), the comma, four given-name parts of a space and 16 characters, then blanks to
// the text's width.
constexpr std::size_t kJoinedNameCapacity = kExaminedLength + 1 + 4 * (1 + kExaminedLength);

// The surname's characters up to its first NUL, in capitals, as they print.
char* add_surname(char* p, const unsigned char* text) {
  for (std::size_t i = 0; i < kExaminedLength; ++i) {
    const unsigned char c = text[i];
    if (c == 0) break;
    *p++ = printable(c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c);
  }
  return p;
}

// A blank and the given name's characters as they print; every NUL and blank of the field is
// dropped (the scan goes on past a NUL).
char* add_given_name(char* p, const unsigned char* text) {
  *p++ = ' ';
  for (std::size_t i = 0; i < kExaminedLength; ++i) {
    const unsigned char c = text[i];
    *p = printable(c);
    p += c != 0 && c != ' ';
  }
  return p;
}

// The RIN right-aligned in five characters, without the sign position; a longer text keeps
// its first five characters.
void write_rin_field(char* text, float rin) {
  char digits[16];
  std::size_t count = 0;
  if (!std::signbit(rin) && rin <= 99999 && rin == std::floor(rin)) {
    // A whole number: its digits, as the number text shows them.
    unsigned value = static_cast<unsigned>(rin);
    char reversed[5];
    do {
      reversed[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    std::reverse_copy(reversed, reversed + count, digits);
  } else {
    const std::string number = basic::number_text(rin);
    count = std::min(number.size() - 1, kRinWidth);
    std::copy_n(number.begin() + 1, count, digits);
  }
  const std::size_t shown = std::min(count, kRinWidth);
  std::copy_n(digits, shown, text + kRinColumn + kRinWidth - shown);
}

}  // namespace

void write_name_text(const paf::Database& db, paf::IndividualView person, float rin, char* text) {
  // The five text fields are looked up first and asked for all at once.
  const std::uint16_t surname = person.surname();
  const unsigned char* surname_text = surname != 0 ? db.name_text_at(surname) : nullptr;
  if (surname_text != nullptr) __builtin_prefetch(surname_text);
  std::array<const unsigned char*, 4> given_text{};
  for (int i = 0; i < 4; ++i) {
    if (const std::uint16_t given = person.given_name(i); given != 0) {
      given_text[std::size_t(i)] = db.name_text_at(given);
      __builtin_prefetch(given_text[std::size_t(i)]);
    }
  }

  // The joined name as it prints, then blanks: its first 45 characters are the text's.
  char joined[kJoinedNameCapacity + kNameTextLength];
  char* end = joined;
  if (surname_text != nullptr) end = add_surname(end, surname_text);
  *end++ = ',';
  for (const unsigned char* given_name : given_text) {
    if (given_name != nullptr) end = add_given_name(end, given_name);
  }
  std::memset(end, ' ', kNameTextLength);
  std::memcpy(text, joined, kNameTextLength);
  // Columns 38 to 44 are the blank, the sex code and the RIN; column 45 is the name's again.
  std::memset(text + kNameColumns, ' ', kLastColumn - kNameColumns);
  text[kSexColumn] = printable(person.sex());
  write_rin_field(text, rin);
}

std::string name_text(const paf::Database& db, paf::IndividualView person, float rin) {
  std::string text(kNameTextLength, ' ');
  write_name_text(db, person, rin, text.data());
  return text;
}

bool is_unknown_name_text(std::string_view name_text) { return name_text.substr(0, 6) == ",     "; }

}  // namespace card_texts
