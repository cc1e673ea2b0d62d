#include "card_texts/place_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "card_texts/printable.h"

namespace card_texts {
namespace {

constexpr std::size_t kPadding = 31;
// Four level texts of up to 17 characters and their three or four commas, then blanks to the
// text's width.
constexpr std::size_t kJoinedPlaceCapacity = 4 * (paf::kNameTextLength + 1) + kPlaceTextLength;

// The characters of a level's text field before its first NUL, as they print; a field with no
// NUL is taken whole.
char* add_level_text(char* p, const unsigned char* text) {
  for (std::size_t i = 0; i < paf::kNameTextLength; ++i) {
    const unsigned char c = text[i];
    if (c == 0) break;
    *p++ = printable(c);
  }
  return p;
}

}  // namespace

std::size_t write_place_text(const paf::Database& db, const paf::PlaceField& place, char* out) {
  // The four level texts are looked up first and asked for all at once; the place reads from
  // level 4 down to level 1.
  std::array<const unsigned char*, 4> texts{};
  for (std::size_t level = 0; level < 4; ++level) {
    if (place.levels[level] != 0) {
      texts[level] = db.name_text_at(place.levels[level]);
      __builtin_prefetch(texts[level]);
    }
  }

  char joined[kJoinedPlaceCapacity];
  char* end = joined;
  for (std::size_t level = 4; level-- > 0;) {
    const bool present = texts[level] != nullptr;
    if (present) end = add_level_text(end, texts[level]);
    // Level 4 adds its comma only when present, level 1 only when absent.
    if (level == 0) {
      if (!present) *end++ = ',';
    } else if (level != 3 || present) {
      *end++ = ',';
    }
  }
  const std::size_t length = static_cast<std::size_t>(end - joined);
  std::memset(end, ' ', kPlaceTextLength);
  std::memcpy(out, joined, kPlaceTextLength);
  return std::min(length + kPadding, kPlaceTextLength);
}

std::string place_text(const paf::Database& db, const paf::PlaceField& place) {
  char text[kPlaceTextLength];
  return std::string(text, write_place_text(db, place, text));
}

}  // namespace card_texts
