// Cost of each text conversion the cards make: a date text, a name text (five name-file
// fetches) and a place text (four fetches).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "card_texts/date_text.h"
#include "card_texts/name_text.h"
#include "card_texts/place_text.h"
#include "paf/database_builder.h"

namespace {

paf::DatabaseBuilder sample_builder() {
  paf::DatabaseBuilder builder;
  paf::Person person;
  person.surname = "vanderwesthuizen";
  person.given_names = {"Johannes", "Hendrik", "Petrus", "Christiaan"};
  person.sex = 'M';
  person.birth = {{1850, 1, 5, paf::Qualifier::kAbout},
                  {"Stellenbosch", "Kaapstad", "Kaapkolonie", "Suid-Afrika"}};
  builder.person(268, person);
  return builder;
}

void BM_DateText(benchmark::State& state) {
  std::vector<paf::PackedDate> dates;
  for (unsigned n = 0; n < (1u << 24); n += 65521) {
    dates.push_back({static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 8),
                     static_cast<unsigned char>(n), 0});
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(card_texts::date_text(dates[i]));
    if (++i == dates.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DateText);

void BM_NameText(benchmark::State& state) {
  const paf::Database db = sample_builder().database();
  const paf::IndividualRecord person = db.individual(268);
  for (auto _ : state) benchmark::DoNotOptimize(card_texts::name_text(db, person, 268));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NameText);

void BM_PlaceText(benchmark::State& state) {
  const paf::Database db = sample_builder().database();
  const paf::PlaceField place = db.individual(268).place(paf::Event::kBirth);
  for (auto _ : state) benchmark::DoNotOptimize(card_texts::place_text(db, place));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlaceText);

}  // namespace

BENCHMARK_MAIN();
