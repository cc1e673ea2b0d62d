#pragma once
// Name texts by RIN, each made once. A person's name text stands on the person's own card, on
// the cards of the parents (as a child), of the spouses and of the children (as a parent), so
// a run over a whole database would otherwise make each one about five times.
//
// One memo serves one database and may be used by several threads at once: the first thread
// to need a RIN's text writes it and publishes it; a thread that finds it being written makes
// its own copy. forget() (no other thread using the memo) empties it when the files changed.
// The table (3 MiB) is taken on first use.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

#include "card_texts/name_text.h"
#include "paf/records.h"

namespace card_texts {

class NameTextMemo {
 public:
  NameTextMemo();
  ~NameTextMemo();
  NameTextMemo(const NameTextMemo&) = delete;
  NameTextMemo& operator=(const NameTextMemo&) = delete;

  // The name text of the person with this RIN, shown with this RIN; `scratch` (45 characters)
  // holds it when the memo's entry is being written by another thread. The text stays valid
  // until forget() (or, when it is in scratch, while scratch does).
  std::string_view text(const paf::Database& db, std::uint16_t rin, char* scratch);
  void forget();
  // Hints that the text of this RIN is wanted soon: its entry (or, when it is still to be made,
  // the person's record) is brought into the processor's cache.
  void prefetch(const paf::Database& db, std::uint16_t rin);

 private:
  struct Entry;
  Entry* table();

  std::once_flag made_;
  std::unique_ptr<Entry[]> owned_;      // made once, under made_
  std::atomic<Entry*> table_{nullptr};  // owned_.get() once it is made
};

}  // namespace card_texts
