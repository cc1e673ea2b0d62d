// Cards per second of the card pipeline on the varied full-size database (every individual card,
// then every marriage card, to a printer that keeps nothing but copies each byte once, as a
// printer channel does), by the number of worker threads that lay out ahead: what one worker
// gains over none, and where more workers stop paying.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "card_printer/card_environment.h"
#include "card_printer/card_form.h"
#include "card_printer/card_pipeline.h"
#include "card_printer/card_prompts.h"
#include "card_printer/options.h"
#include "tools/varied_database.h"

namespace {

const paf::Database& varied_database() {
  static const paf::Database db = varied::varied_database_in_memory({});
  return db;
}

// Copies every byte into a buffer of 1 MiB, over and over.
class CopyingPrinter : public platform::PrinterChannel {
 public:
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    while (!bytes.empty()) {
      const std::size_t n = std::min(bytes.size(), buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, bytes.data(), n);
      used_ = (used_ + n) % buffer_.size();
      bytes.remove_prefix(n);
    }
  }
  void flush() override {}
  std::uint64_t bytes() const { return bytes_; }

 private:
  std::vector<char> buffer_ = std::vector<char>(1 << 20);
  std::size_t used_ = 0;
  std::uint64_t bytes_ = 0;
};

void BM_EveryCard(benchmark::State& state) {
  const paf::Database& db = varied_database();
  const std::uint32_t individuals = static_cast<std::uint32_t>(db.individual_file().record_count());
  const std::uint32_t marriages = static_cast<std::uint32_t>(db.marriage_file().record_count());
  const card_printer::CardForm form =
      card_printer::resolve_card_form(card_printer::parse_option_string("<> WN FN P1 L32 AN O 0"));
  const card_printer::BoxCharacters box =
      card_printer::choose_box_characters(form, card_printer::kInitialReplacementCharacters);
  std::vector<float> people, couples;
  for (std::uint32_t rin = 1; rin < individuals; ++rin) people.push_back(float(rin));
  for (std::uint32_t mrin = 1; mrin < marriages; ++mrin) couples.push_back(float(mrin));
  const int workers = static_cast<int>(state.range(0));
  std::uint64_t bytes = 0;
  for (auto _ : state) {
    CopyingPrinter printer;
    card_printer::AlwaysContinue prompts;
    card_printer::CardEnvironment env{form, box, db, printer, prompts};
    card_printer::ListValues people_values(people);
    card_printer::print_cards_in_order(env, card_printer::CardKind::kIndividual, people_values,
                                       workers);
    card_printer::ListValues couple_values(couples);
    card_printer::print_cards_in_order(env, card_printer::CardKind::kMarriage, couple_values,
                                       workers);
    bytes = printer.bytes();
  }
  state.counters["cards_per_second"] = benchmark::Counter(
      double(people.size() + couples.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_EveryCard)
    ->ArgName("workers")
    ->DenseRange(0, 2)
    ->Arg(4)
    ->Arg(6)
    ->Arg(8)
    ->Arg(10)
    ->Arg(12)
    ->Arg(14)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
