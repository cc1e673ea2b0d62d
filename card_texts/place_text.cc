#include "card_texts/place_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "card_texts/printable.h"

namespace card_texts {
namespace {

constexpr std::size_t kPadding = 31;
// Four level texts of up to 17 characters and their three or four commas.
constexpr std::size_t kJoinedPlaceCapacity = 4 * (paf::kNameTextLength + 1);

struct JoinedPlace {
  std::array<char, kJoinedPlaceCapacity> chars{};
  std::size_t length = 0;

  void add(char c) { chars[length++] = c; }
};

// The characters of a level's text field before its first NUL; a field with no NUL is taken
// whole.
void add_level_text(JoinedPlace& joined,
                    const std::array<unsigned char, paf::kNameTextLength>& text) {
  const auto end = std::find(text.begin(), text.end(), static_cast<unsigned char>(0));
  for (auto it = text.begin(); it != end; ++it) joined.add(printable(*it));
}

}  // namespace

std::size_t write_place_text(const paf::Database& db, const paf::PlaceField& place, char* out) {
  // Level texts are fetched in the order level 1, 2, 3, 4 and each copied out before the
  // next fetch; the place reads from level 4 down to level 1.
  std::array<std::array<unsigned char, paf::kNameTextLength>, 4> texts{};
  // The four fetches are independent: their records are asked for all at once.
  for (std::uint16_t level : place.levels) {
    if (level != 0) db.prefetch_name_text(level);
  }
  for (std::size_t level = 0; level < 4; ++level) {
    if (place.levels[level] != 0) texts[level] = db.name_text_field(place.levels[level]);
  }

  JoinedPlace joined;
  for (std::size_t level = 4; level-- > 0;) {
    const bool present = place.levels[level] != 0;
    if (present) add_level_text(joined, texts[level]);
    // Level 4 adds its comma only when present, level 1 only when absent.
    if (level == 0) {
      if (!present) joined.add(',');
    } else if (level != 3 || present) {
      joined.add(',');
    }
  }

  const std::size_t length = std::min(joined.length + kPadding, kPlaceTextLength);
  std::fill_n(out, length, ' ');
  std::copy_n(joined.chars.begin(), std::min(joined.length, kPlaceTextLength), out);
  return length;
}

std::string place_text(const paf::Database& db, const paf::PlaceField& place) {
  char text[kPlaceTextLength];
  return std::string(text, write_place_text(db, place, text));
}

}  // namespace card_texts
