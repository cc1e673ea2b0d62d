#pragma once
// Place texts already made, by place field. Every card shows several place texts, and in most
// databases places repeat (the towns of a family), so on most data the place texts of a card
// come from here without a fetch. The table is sized to the database's texts (the level texts
// of places are name records): from 256 entries for a small database to 4,096 (192 KiB) for a
// large one, so that the places of a real family fit, while on data where places rarely repeat
// it costs little. One cache serves one thread and one database; forget() empties it when the
// database's files changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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
  static constexpr int kFewestBits = 8;
  static constexpr int kMostBits = 12;
  void make_table(const paf::Database& db);

  std::vector<Entry> entries_;  // made on first use
  int bits_ = 0;
};

}  // namespace card_texts
