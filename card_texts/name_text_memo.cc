#include "card_texts/name_text_memo.h"

namespace card_texts {

namespace {
enum : std::uint8_t { kEmpty, kWriting, kReady };
}  // namespace

// 48 bytes, so that most entries lie within one cache line.
struct alignas(16) NameTextMemo::Entry {
  std::atomic<std::uint8_t> state{kEmpty};
  char text[kNameTextLength];
};

NameTextMemo::NameTextMemo() = default;

NameTextMemo::~NameTextMemo() { delete[] table_.load(); }

NameTextMemo::Entry* NameTextMemo::table() {
  Entry* entries = table_.load(std::memory_order_acquire);
  if (entries != nullptr) return entries;
  // Two threads may both make one: the first one stored wins.
  Entry* fresh = new Entry[65536];
  if (table_.compare_exchange_strong(entries, fresh, std::memory_order_acq_rel)) return fresh;
  delete[] fresh;
  return entries;
}

std::string_view NameTextMemo::text(const paf::Database& db, std::uint16_t rin, char* scratch) {
  Entry& entry = table()[rin];
  std::uint8_t state = entry.state.load(std::memory_order_acquire);
  if (state == kReady) return std::string_view(entry.text, kNameTextLength);
  if (state == kEmpty &&
      entry.state.compare_exchange_strong(state, kWriting, std::memory_order_acquire)) {
    write_name_text(db, db.individual(rin), static_cast<float>(rin), entry.text);
    entry.state.store(kReady, std::memory_order_release);
    return std::string_view(entry.text, kNameTextLength);
  }
  write_name_text(db, db.individual(rin), static_cast<float>(rin), scratch);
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
  for (std::size_t i = 0; i < 65536; ++i) entries[i].state.store(kEmpty, std::memory_order_relaxed);
}

}  // namespace card_texts
