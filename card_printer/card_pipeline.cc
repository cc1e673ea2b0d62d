#include "card_printer/card_pipeline.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "card_printer/card_output.h"
#include "card_printer/individual_card.h"
#include "card_printer/marriage_card.h"
#include "card_printer/record_selection.h"
#include "platform/terminal_program.h"

namespace card_printer {
namespace {

// A batch takes as many values as make about kBatchTarget bytes of cards at the size of the
// cards so far (a handful for the first batch, so that the first card comes out at once): few
// hand-overs between the threads, whatever the size of a card.
constexpr std::size_t kFirstBatchValues = 8;
constexpr std::size_t kMostBatchValues = 4096;
constexpr std::size_t kBatchTarget = 256 * 1024;
// A batch's layouts stop growing here; a record that does not fit is laid out at print time.
constexpr std::size_t kBatchBytes = 512 * 1024;

// One value and where its layout ends in the batch.
struct Entry {
  float value = 0;
  bool selects_record = false;
  bool lay_out_at_print = false;  // too large for the batch
  std::size_t end_item = 0;
};

struct Batch {
  CardLayout layout;
  std::vector<Entry> entries;
  std::exception_ptr error;
  bool ready = false;
};

void lay_out(LayoutContext& context, CardLayout& layout, CardKind kind, float value,
             std::uint64_t record) {
  if (kind == CardKind::kIndividual) {
    lay_out_individual_card(context, layout, value, context.db.individual_record(record));
  } else {
    lay_out_marriage_card(context, layout, value, context.db.marriage_record(record));
  }
}

void print_now(CardEnvironment& env, CardKind kind, float value) {
  platform::check_interrupt();
  const std::optional<std::uint64_t> record = selected_record_number(value);
  if (!record) return;
  if (kind == CardKind::kIndividual) {
    print_individual_card(env, value, env.db.individual_record(*record));
  } else {
    print_marriage_card(env, value, env.db.marriage_record(*record));
  }
}

class Pipeline {
 public:
  Pipeline(CardEnvironment& env, CardKind kind, ValueSource& values, int workers)
      : env_(env), kind_(kind), values_(values), batches_(2 * static_cast<std::size_t>(workers)) {
    const CardRules& rules = env.rules();
    // The workers take no signals: Ctrl-C, SIGTERM and SIGHUP reach this thread, which waits
    // for the keyboard and the printer and stops the program.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &old);
    try {
      for (int i = 0; i < workers; ++i) {
        threads_.emplace_back([this, &rules] { work(rules); });
      }
    } catch (...) {
      // No thread to be had: the ones started and this thread do the work.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  ~Pipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    slot_free_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }

  void print() {
    CardPlayer player(env_);
    LayoutContext own_context = env_.layout_context();
    std::vector<float> values;
    for (std::size_t b = 0;; ++b) {
      Batch& batch = batches_[b % batches_.size()];
      bool lay_out_here = false;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // When no worker has taken the next batch yet (the workers are busy, or get no time
        // on a loaded machine), this thread lays it out itself rather than wait.
        if (!batch.ready && next_ == b && !exhausted_) {
          if (!claim(b, values)) return;
          lay_out_here = true;
        } else {
          batch_ready_.wait(lock, [&] { return batch.ready || (exhausted_ && b >= total_); });
          if (!batch.ready) return;
        }
      }
      if (lay_out_here) publish(own_context, batch, values);
      if (batch.error) std::rethrow_exception(batch.error);
      std::size_t first = 0;
      for (const Entry& entry : batch.entries) {
        platform::check_interrupt();
        if (entry.lay_out_at_print) {
          print_now(env_, kind_, entry.value);
        } else if (entry.selects_record) {
          player.play(batch.layout, first, entry.end_item);
        }
        first = entry.end_item;
      }
      {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.ready = false;
        consumed_ = b + 1;
      }
      slot_free_.notify_one();
    }
  }

 private:
  // Takes the next batch number and its values (mutex held). False when the values have run
  // out: there is no such batch.
  bool claim(std::size_t& b, std::vector<float>& values) {
    b = next_++;
    values.clear();
    const std::size_t wanted =
        bytes_per_value_ == 0
            ? kFirstBatchValues
            : std::clamp(kBatchTarget / bytes_per_value_, kFirstBatchValues, kMostBatchValues);
    while (values.size() < wanted) {
      const std::optional<float> value = values_.next();
      if (!value) break;
      values.push_back(*value);
    }
    if (values.size() < wanted) {
      exhausted_ = true;
      total_ = values.empty() ? b : b + 1;
    }
    if (values.empty()) {
      slot_free_.notify_all();
      batch_ready_.notify_all();
      return false;
    }
    return true;
  }

  // Lays out a claimed batch and marks it ready.
  void publish(LayoutContext& context, Batch& batch, const std::vector<float>& values) {
    try {
      fill(context, batch, values);
    } catch (...) {
      batch.error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      batch.ready = true;
      bytes_per_value_ = std::max<std::size_t>(1, batch.layout.byte_count() / values.size());
    }
    batch_ready_.notify_one();
  }

  void work(const CardRules& rules) {
    LayoutScratch scratch;
    LayoutContext context{env_.db, rules, env_.caches.names(), scratch,
                          left_offset_columns(env_.settings)};
    std::vector<float> values;
    for (;;) {
      std::size_t b;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_free_.wait(lock,
                        [&] { return stop_ || exhausted_ || next_ - consumed_ < batches_.size(); });
        if (stop_ || exhausted_) return;
        if (!claim(b, values)) return;
      }
      publish(context, batches_[b % batches_.size()], values);
    }
  }

  void fill(LayoutContext& context, Batch& batch, const std::vector<float>& values) {
    CardLayout& layout = batch.layout;
    layout.clear();
    layout.set_left_offset(context.left_offset);
    layout.set_limit(kBatchBytes);
    batch.entries.clear();
    batch.error = nullptr;
    for (float value : values) {
      Entry entry;
      entry.value = value;
      const std::optional<std::uint64_t> record = selected_record_number(value);
      if (record) {
        entry.selects_record = true;
        const std::size_t start = layout.items().size();
        lay_out(context, layout, kind_, value, *record);
        if (layout.over_limit()) {
          layout.truncate(start);
          entry.lay_out_at_print = true;
        }
      }
      entry.end_item = layout.items().size();
      batch.entries.push_back(entry);
    }
  }

  CardEnvironment& env_;
  const CardKind kind_;
  ValueSource& values_;
  std::vector<Batch> batches_;
  std::vector<std::thread> threads_;

  std::mutex mutex_;
  std::condition_variable slot_free_;
  std::condition_variable batch_ready_;
  std::size_t next_ = 0;             // the next batch a worker takes
  std::size_t consumed_ = 0;         // batches printed
  std::size_t total_ = 0;            // the number of batches, once exhausted_
  std::size_t bytes_per_value_ = 0;  // of the last batch laid out; 0 before the first
  bool exhausted_ = false;
  bool stop_ = false;
};

}  // namespace

int layout_workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 7u)) - 1;
}

void print_cards_in_order(CardEnvironment& env, CardKind kind, ValueSource& values, int workers) {
  if (workers <= 0) {
    while (const std::optional<float> value = values.next()) print_now(env, kind, *value);
    return;
  }
  Pipeline pipeline(env, kind, values, workers);
  pipeline.print();
}

}  // namespace card_printer
