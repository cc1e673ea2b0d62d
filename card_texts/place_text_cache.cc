#include "card_texts/place_text_cache.h"

namespace card_texts {

std::string_view PlaceTextCache::text(const paf::Database& db, const paf::PlaceField& place) {
  std::uint64_t key = 0;
  for (std::uint16_t level : place.levels) key = key << 16 | level;
  Entry& entry = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
  if (!entry.used || entry.key != key) {
    entry.length = static_cast<std::uint8_t>(write_place_text(db, place, entry.text.data()));
    entry.key = key;
    entry.used = true;
  }
  return std::string_view(entry.text.data(), entry.length);
}

void PlaceTextCache::forget() {
  for (Entry& entry : entries_) entry.used = false;
}

}  // namespace card_texts
