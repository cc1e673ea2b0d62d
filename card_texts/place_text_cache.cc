/*
 * A direct-mapped cache: a place hashes to one slot, and a different place landing there
 * overwrites it.
 */
#include "card_texts/place_text_cache.h"

namespace card_texts {

void PlaceTextCache::make_table(const paf::Database& db) {
  const std::uint64_t texts = db.name_file().record_count();
  // 500 name records give 9 bits, hence 512 entries.
  bits_ = kFewestBits;
  while (bits_ < kMostBits && (std::uint64_t{1} << bits_) < texts) ++bits_;
  entries_.assign(std::size_t{1} << bits_, Entry{});
}

std::string_view PlaceTextCache::text(const paf::Database& db, const paf::PlaceField& place) {
  if (entries_.empty()) make_table(db);
  std::uint64_t key = 0;
  // Four 16-bit levels fill the key exactly, so equal keys mean equal places.
  for (std::uint16_t level : place.levels) key = key << 16 | level;
  Entry& entry = entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - bits_)];
  // A place with no levels has key 0, like a fresh entry; used tells them apart.
  if (!entry.used || entry.key != key) {
    entry.length = static_cast<std::uint8_t>(write_place_text(db, place, entry.text.data()));
    entry.key = key;
    entry.used = true;
  }
  return std::string_view(entry.text.data(), entry.length);
}

void PlaceTextCache::forget() {
  // The next database may be of another size.
  entries_.clear();
}

}  // namespace card_texts
