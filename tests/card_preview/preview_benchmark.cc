// Pages per second of the preview for a stream of 1,000 cards, each step on its own and the
// whole way from bytes to PDF and to PNG images.

#include <benchmark/benchmark.h>

#include "card_preview/card_renderer.h"
#include "card_preview/escp_interpreter.h"
#include "card_preview/pdf_writer.h"
#include "tests/card_preview/card_streams.h"

namespace {

// Even, so the alternation in thousand_cards() gives 500 individual and 500 alignment cards.
constexpr int kCards = 1000;

// The static is filled by its lambda on the first call and kept until the program ends, so later
// iterations and benchmarks read the same bytes.
const std::string& thousand_cards() {
  static const std::string stream = [] {
    std::vector<preview_test::CardLines> cards;
    for (int i = 0; i < kCards; ++i) {
      cards.push_back(i % 2 == 0 ? preview_test::individual_card()
                                 : preview_test::alignment_card());
    }
    return preview_test::card_stream(cards, false);
  }();
  return stream;
}

// The library multiplies the value by the iterations run and divides by the measured time: 1,000
// pages in 10 iterations over 2 seconds give 5,000 pages per second. Pass the pages of one
// iteration, not a running total.
void count_pages(benchmark::State& state, std::size_t pages_per_iteration) {
  state.counters["pages_per_second"] = benchmark::Counter(
      double(pages_per_iteration), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Interpret(benchmark::State& state) {
  std::size_t pages = 0;
  for (auto _ : state) {
    auto result = card_preview::interpret(thousand_cards(), {});
    pages = result.size();
    // Without this use of the result the compiler could drop the work being timed.
    benchmark::DoNotOptimize(result);
  }
  count_pages(state, pages);
}
BENCHMARK(BM_Interpret)->Unit(benchmark::kMillisecond);

void BM_InterpretAndPdf(benchmark::State& state, card_preview::Paper paper) {
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto result = card_preview::interpret(thousand_cards(), {});
    pages = result.size();
    std::string pdf = card_preview::render_pdf(result, {paper});
    benchmark::DoNotOptimize(pdf);
  }
  count_pages(state, pages);
}
// Each capture registers the same function under its own name, with the paper as the extra
// argument.
BENCHMARK_CAPTURE(BM_InterpretAndPdf, card, card_preview::Paper::kCard)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InterpretAndPdf, letter, card_preview::Paper::kLetter)
    ->Unit(benchmark::kMillisecond);

void BM_InterpretAndPng150Dpi(benchmark::State& state) {
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto result = card_preview::interpret(thousand_cards(), {});
    pages = result.size();
    for (const card_preview::Page& page : result) {
      std::string png = card_preview::render_png(page, {});
      benchmark::DoNotOptimize(png);
    }
  }
  count_pages(state, pages);
}
// Fixed at a single pass over the stream, where the library would otherwise choose the number of
// iterations itself.
BENCHMARK(BM_InterpretAndPng150Dpi)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
