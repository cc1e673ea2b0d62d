/*
 * Keeps one slot for each 16-bit RIN and fills it on first request. A slot's state goes from empty
 * through writing to ready; the release store of ready, paired with the acquire load, makes the
 * characters visible to other threads. A caller that finds a slot taken formats into its own
 * scratch and does not wait.
 */
#include "card_texts/name_text_memo.h"

namespace card_texts {

namespace {
enum : std::uint8_t { kEmpty, kWriting, kReady };
constexpr std::size_t kEntries = 65536;  // one for every RIN
}  // namespace

// 48 bytes, so that most entries lie within one cache line.
struct alignas(16) NameTextMemo::Entry {
  std::atomic<std::uint8_t> state{kEmpty};
  char text[kNameTextLength];
};

NameTextMemo::NameTextMemo() = default;

NameTextMemo::~NameTextMemo() = default;

NameTextMemo::Entry* NameTextMemo::table() {
  Entry* entries = table_.load(std::memory_order_acquire);
  if (entries != nullptr) return entries;
  // The first thread makes it; one that comes meanwhile waits for it.
  std::call_once(made_, [this] {
    // The characters stay uninitialised, but the initializer of state still runs, so each entry
    // starts empty.
    owned_ = std::make_unique_for_overwrite<Entry[]>(kEntries);
    table_.store(owned_.get(), std::memory_order_release);
  });
  return owned_.get();
}

std::string_view NameTextMemo::text(const paf::Database& db, std::uint16_t rin, char* scratch) {
  Entry& entry = table()[rin];
  std::uint8_t state = entry.state.load(std::memory_order_acquire);
  if (state == kReady) return std::string_view(entry.text, kNameTextLength);
  // One thread wins this exchange; a loser uses scratch even if the slot has become ready
  // meanwhile.
  if (state == kEmpty &&
      entry.state.compare_exchange_strong(state, kWriting, std::memory_order_acquire)) {
    write_name_text(db, db.individual_at(rin), static_cast<float>(rin), entry.text);
    entry.state.store(kReady, std::memory_order_release);
    return std::string_view(entry.text, kNameTextLength);
  }
  write_name_text(db, db.individual_at(rin), static_cast<float>(rin), scratch);
  return std::string_view(scratch, kNameTextLength);
}

void NameTextMemo::prefetch(const paf::Database& db, std::uint16_t rin) {
  Entry* entries = table_.load(std::memory_order_acquire);
  if (entries == nullptr) return;
  __builtin_prefetch(&entries[rin]);
  db.prefetch_individual(rin);
}

void NameTextMemo::forget() {
  Entry* entries = table_.load(std::memory_order_acquire);
  if (entries == nullptr) return;
  // Resetting the state is enough, as the characters are read only when it is ready.
  for (std::size_t i = 0; i < kEntries; ++i)
    entries[i].state.store(kEmpty, std::memory_order_relaxed);
}

}  // namespace card_texts
