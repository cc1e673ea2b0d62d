#pragma once
// Place texts already made, by place field. A database holds few distinct places and every
// card shows several, so on most data the place texts of a card come from here without a
// fetch; the table is small (a few KiB), so on data where places rarely repeat it costs little.
// One cache serves one thread and one database; forget() empties it when the database's files
// changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "card_texts/place_text.h"
#include "paf/records.h"

namespace card_texts {

class PlaceTextCache {
 public:
  // The place text of `place` (as write_place_text makes it), valid until the next call.
  std::string_view text(const paf::Database& db, const paf::PlaceField& place);
  void forget();

 private:
  struct Entry {
    std::uint64_t key = 0;
    bool used = false;
    std::uint8_t length = 0;
    std::array<char, kPlaceTextLength> text{};
  };
  static constexpr int kBits = 8;
  std::array<Entry, std::size_t{1} << kBits> entries_{};
};

}  // namespace card_texts
