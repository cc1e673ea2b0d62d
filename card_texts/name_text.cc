#include "card_texts/name_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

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
// Surname (16), the comma, four given-name parts of a space and 16 characters.
constexpr std::size_t kJoinedNameCapacity = kExaminedLength + 1 + 4 * (1 + kExaminedLength);

// The joined name, built in a buffer of its largest possible length.
struct JoinedName {
  std::array<char, kJoinedNameCapacity> chars{};
  std::size_t length = 0;

  void add(unsigned char c) { chars[length++] = static_cast<char>(c); }
};

void add_surname(JoinedName& joined, const std::array<unsigned char, paf::kNameTextLength>& text) {
  for (std::size_t i = 0; i < kExaminedLength; ++i) {
    const unsigned char c = text[i];
    if (c == 0) break;
    joined.add(c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c);
  }
}

void add_given_name(JoinedName& joined,
                    const std::array<unsigned char, paf::kNameTextLength>& text) {
  joined.add(' ');
  // Every NUL and blank is dropped; the scan goes on past a NUL.
  for (std::size_t i = 0; i < kExaminedLength; ++i) {
    const unsigned char c = text[i];
    if (c != 0 && c != ' ') joined.add(c);
  }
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

void write_name_text(const paf::Database& db, const paf::IndividualRecord& person, float rin,
                     char* text) {
  JoinedName joined;
  db.prefetch_name_text(person.surname());
  for (int i = 0; i < 4; ++i) db.prefetch_name_text(person.given_name(i));
  // Each name record's text is copied out before the next fetch.
  if (const std::uint16_t surname = person.surname(); surname != 0) {
    add_surname(joined, db.name_text_field(surname));
  }
  joined.add(',');
  for (int i = 0; i < 4; ++i) {
    if (const std::uint16_t given = person.given_name(i); given != 0) {
      add_given_name(joined, db.name_text_field(given));
    }
  }

  std::fill_n(text, kNameTextLength, ' ');
  const std::size_t shown = std::min(joined.length, kNameColumns);
  for (std::size_t i = 0; i < shown; ++i) {
    text[i] = printable(static_cast<unsigned char>(joined.chars[i]));
  }
  text[kSexColumn] = printable(person.sex());
  write_rin_field(text, rin);
  if (joined.length > kLastColumn) {
    text[kLastColumn] = printable(static_cast<unsigned char>(joined.chars[kLastColumn]));
  }
}

std::string name_text(const paf::Database& db, const paf::IndividualRecord& person, float rin) {
  std::string text(kNameTextLength, ' ');
  write_name_text(db, person, rin, text.data());
  return text;
}

bool is_unknown_name_text(std::string_view name_text) { return name_text.substr(0, 6) == ",     "; }

}  // namespace card_texts
