#include "card_printer/card_pipeline.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "card_printer/ordered_batches.h"
#include "card_printer/record_selection.h"
#include "platform/terminal_program.h"
#include "platform/worker_threads.h"

namespace card_printer {
namespace {

// A batch takes as many values as make about kBatchTarget bytes of cards at the size of the
// cards so far (a handful for the first batches, so that the first card comes out at once):
// some forty cards of the usual size, whose layout takes far longer than handing the batch
// over, and few enough bytes that the printing thread reads them while they are still in a
// cache near it.
constexpr std::size_t kFirstBatchValues = 8;
constexpr std::size_t kMostBatchValues = 4096;
constexpr std::size_t kBatchTarget = 128 * 1024;
// Batches handed out ahead of the one printed: two for each worker, and two more that the
// printing thread lays out itself while it would otherwise wait.
constexpr std::size_t kSpareSlots = 2;
// More workers than this gain nothing: the printing thread is then the slowest.
constexpr int kMostWorkers = 12;
// A batch's layouts stop growing here; a record that does not fit is laid out at print time.
constexpr std::size_t kBatchBytes = 512 * 1024;

// One value and where its layout ends in the batch.
struct Entry {
  float value = 0;
  bool selects_record = false;
  bool lay_out_at_print = false;  // too large for the batch
  std::size_t end_item = 0;
};

// The values of a batch (written by the printing thread) and their layouts (by the thread
// that fills it).
struct Batch {
  std::vector<float> values;
  CardLayout layout;
  std::vector<Entry> entries;
};

void lay_out(LayoutContext& context, CardLayout& layout, CardKind kind, float value,
             std::uint64_t record) {
  if (kind == CardKind::kIndividual) {
    paf::IndividualRecord scratch;
    lay_out_individual_card(context, layout, value,
                            context.db.individual_by_number(record, scratch));
  } else {
    paf::MarriageRecord scratch;
    lay_out_marriage_card(context, layout, value, context.db.marriage_by_number(record, scratch));
  }
}

void print_now(CardEnvironment& env, CardKind kind, float value) {
  platform::check_interrupt();
  const std::optional<std::uint64_t> record = selected_record_number(value);
  if (!record) return;
  if (kind == CardKind::kIndividual) {
    paf::IndividualRecord scratch;
    print_individual_card(env, value, env.db.individual_by_number(*record, scratch));
  } else {
    paf::MarriageRecord scratch;
    print_marriage_card(env, value, env.db.marriage_by_number(*record, scratch));
  }
}

// Lays out the records of a batch's values.
void fill(LayoutContext& context, CardKind kind, Batch& batch) {
  CardLayout& layout = batch.layout;
  layout.clear();
  layout.set_left_offset(context.left_offset);
  layout.set_limit(kBatchBytes);
  batch.entries.clear();
  for (float value : batch.values) {
    Entry entry;
    entry.value = value;
    const std::optional<std::uint64_t> record = selected_record_number(value);
    if (record) {
      entry.selects_record = true;
      const std::size_t start = layout.items().size();
      lay_out(context, layout, kind, value, *record);
      if (layout.over_limit()) {
        layout.truncate(start);
        entry.lay_out_at_print = true;
      }
    }
    entry.end_item = layout.items().size();
    batch.entries.push_back(entry);
  }
}

class Pipeline {
 public:
  Pipeline(CardEnvironment& env, CardKind kind, ValueSource& values, int workers)
      : env_(env),
        kind_(kind),
        values_(values),
        ring_(2 * static_cast<std::size_t>(workers) + kSpareSlots) {
    const CardRules& rules = env.rules();
    try {
      for (int i = 0; i < workers; ++i) {
        threads_.push_back(platform::start_worker_thread([this, &rules] { work(rules); }));
      }
    } catch (...) {
      // No thread to be had: the ones started and this thread do the work.
    }
  }

  ~Pipeline() {
    ring_.close();
    for (std::thread& thread : threads_) thread.join();
  }

  void print() {
    CardPlayer player(env_);
    LayoutContext own_context = env_.layout_context();
    const auto fill_here = [&](Batch& batch) { fill(own_context, kind_, batch); };
    for (;;) {
      hand_out();
      const Batch* batch = ring_.take(fill_here);
      if (!batch) return;
      bytes_per_value_ =
          std::max<std::size_t>(1, batch->layout.byte_count() / batch->values.size());
      std::size_t first = 0;
      for (const Entry& entry : batch->entries) {
        platform::check_interrupt();
        if (entry.lay_out_at_print) {
          print_now(env_, kind_, entry.value);
        } else if (entry.selects_record) {
          player.play(batch->layout, first, entry.end_item);
        }
        first = entry.end_item;
      }
      ring_.release();
    }
  }

 private:
  // Hands out a batch for every free slot while values remain. The values are read here, on
  // the printing thread, with no lock held.
  void hand_out() {
    while (!exhausted_) {
      Batch* batch = ring_.free_batch();
      if (!batch) return;
      const std::size_t wanted =
          bytes_per_value_ == 0
              ? kFirstBatchValues
              : std::clamp(kBatchTarget / bytes_per_value_, kFirstBatchValues, kMostBatchValues);
      batch->values.clear();
      while (batch->values.size() < wanted) {
        const std::optional<float> value = values_.next();
        if (!value) {
          exhausted_ = true;
          break;
        }
        batch->values.push_back(*value);
      }
      if (batch->values.empty()) return;
      ring_.post();
    }
  }

  void work(const CardRules& rules) {
    LayoutScratch scratch;
    LayoutContext context{env_.db, rules, env_.caches.names(), scratch, env_.form.left_offset};
    ring_.work([&](Batch& batch) { fill(context, kind_, batch); });
  }

  CardEnvironment& env_;
  const CardKind kind_;
  ValueSource& values_;
  OrderedBatches<Batch> ring_;
  std::vector<std::thread> threads_;
  // Of the printing thread only.
  std::size_t bytes_per_value_ = 0;  // of the last batch printed; 0 before the first
  bool exhausted_ = false;
};

}  // namespace

int layout_workers() { return std::clamp(platform::available_cores() - 1, 0, kMostWorkers); }

void print_cards_in_order(CardEnvironment& env, CardKind kind, ValueSource& values, int workers) {
  if (workers <= 0) {
    while (const std::optional<float> value = values.next()) print_now(env, kind, *value);
    return;
  }
  Pipeline pipeline(env, kind, values, workers);
  pipeline.print();
}

}  // namespace card_printer
