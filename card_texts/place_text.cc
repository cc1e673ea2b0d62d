#include "card_texts/place_text.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace card_texts {
namespace {

constexpr std::size_t kPlaceTextLength = 35;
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
  for (auto it = text.begin(); it != end; ++it) joined.add(static_cast<char>(*it));
}

// Place texts already made, by database and place field. A database holds few distinct places
// and every card shows several, so most place texts come from here without a fetch.
class PlaceTextCache {
 public:
  struct Entry {
    std::uint64_t database = 0;  // 0: empty (databases are numbered from 1)
    std::uint64_t key = 0;
    std::array<char, kPlaceTextLength> text{};
    std::size_t length = 0;
  };

  static std::uint64_t key_of(const paf::PlaceField& place) {
    std::uint64_t key = 0;
    for (std::uint16_t level : place.levels) key = key << 16 | level;
    return key;
  }

  Entry& slot(std::uint64_t database, std::uint64_t key) {
    const std::uint64_t mixed = (key ^ database * 0x9E3779B97F4A7C15ull) * 0xBF58476D1CE4E5B9ull;
    return entries_[mixed >> (64 - kBits)];
  }

 private:
  static constexpr int kBits = 12;
  std::vector<Entry> entries_ = std::vector<Entry>(std::size_t{1} << kBits);
};

std::string make_place_text(const paf::Database& db, const paf::PlaceField& place);

}  // namespace

std::string place_text(const paf::Database& db, const paf::PlaceField& place) {
  thread_local PlaceTextCache cache;
  const std::uint64_t key = PlaceTextCache::key_of(place);
  PlaceTextCache::Entry& entry = cache.slot(db.identity(), key);
  if (entry.database == db.identity() && entry.key == key) {
    return std::string(entry.text.data(), entry.length);
  }
  std::string text = make_place_text(db, place);
  entry.database = db.identity();
  entry.key = key;
  entry.length = text.size();
  std::copy(text.begin(), text.end(), entry.text.begin());
  return text;
}

namespace {

std::string make_place_text(const paf::Database& db, const paf::PlaceField& place) {
  // Level texts are fetched in the order level 1, 2, 3, 4 and each copied out before the
  // next fetch; the place reads from level 4 down to level 1.
  std::array<std::array<unsigned char, paf::kNameTextLength>, 4> texts{};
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

  std::string text(std::min(joined.length + kPadding, kPlaceTextLength), ' ');
  std::copy_n(joined.chars.begin(), std::min(joined.length, kPlaceTextLength), text.begin());
  return text;
}

}  // namespace

}  // namespace card_texts
