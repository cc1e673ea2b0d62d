// Cost of each text conversion the cards make: a date text, a name text (five name-file
// fetches) and a place text (four fetches). Each one cycles through the people of the varied
// full-size database (names and places that rarely repeat), so that no cache of the processor
// or of the program makes one record look cheaper than the data is.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"
#include "paf/database_builder.h"
#include "tools/varied_database.h"

namespace {

const paf::Database& varied_database() {
  static const paf::Database db = varied::varied_database_in_memory({});
  return db;
}

std::uint32_t people() {
  return static_cast<std::uint32_t>(varied_database().individual_file().record_count() - 1);
}

void BM_DateText(benchmark::State& state) {
  std::vector<paf::PackedDate> dates;
  for (unsigned n = 0; n < (1u << 24); n += 65521) {
    dates.push_back({static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                     static_cast<unsigned char>(n), 0});
  }
  std::size_t i = 0;
  char text[card_texts::kDateTextLength];
  for (auto _ : state) {
    card_texts::write_date_text(dates[i], text);
    benchmark::DoNotOptimize(text);
    if (++i == dates.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateText);

void BM_NameText(benchmark::State& state) {
  const paf::Database& db = varied_database();
  const std::uint32_t last = people();
  std::uint32_t rin = 1;
  char text[card_texts::kNameTextLength];
  for (auto _ : state) {
    card_texts::write_name_text(db, db.individual(rin), static_cast<float>(rin), text);
    benchmark::DoNotOptimize(text);
    if (++rin > last) rin = 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameText);

void BM_PlaceText(benchmark::State& state) {
  const paf::Database& db = varied_database();
  std::vector<paf::PlaceField> places;
  for (std::uint32_t rin = 1; rin <= people(); ++rin) {
    places.push_back(db.individual(rin).place(paf::Event::kBirth));
  }
  std::size_t i = 0;
  char text[card_texts::kPlaceTextLength];
  for (auto _ : state) {
    benchmark::DoNotOptimize(card_texts::write_place_text(db, places[i], text));
    benchmark::DoNotOptimize(text);
    if (++i == places.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaceText);

}  // namespace

BENCHMARK_MAIN();
