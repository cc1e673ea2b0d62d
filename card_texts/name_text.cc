#include "card_texts/name_text.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "basic/basic_number.h"

namespace card_texts {
namespace {

constexpr std::size_t kNameTextLength = 45;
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
void write_rin_field(std::string& text, float rin) {
  const std::string number = basic::number_text(rin);
  const std::string_view digits = std::string_view(number).substr(1);
  const std::size_t shown = std::min(digits.size(), kRinWidth);
  const std::size_t start = kRinColumn + kRinWidth - shown;
  std::copy_n(digits.begin(), shown, text.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

std::string name_text(const paf::Database& db, const paf::IndividualRecord& person, float rin) {
  JoinedName joined;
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

  std::string text(kNameTextLength, ' ');
  std::copy_n(joined.chars.begin(), std::min(joined.length, kNameColumns), text.begin());
  text[kSexColumn] = static_cast<char>(person.sex());
  write_rin_field(text, rin);
  if (joined.length > kLastColumn) text[kLastColumn] = joined.chars[kLastColumn];
  return text;
}

bool is_unknown_name_text(std::string_view name_text) { return name_text.substr(0, 6) == ",     "; }

}  // namespace card_texts
