#pragma once
// Finishes output files on a thread of its own (a worker that takes no signals): while one PNG
// image is synced to the disk and put in place, the next card is drawn. A bounded number of
// files wait, so memory stays flat.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "card_preview/output_file.h"

namespace card_preview {

class BackgroundCommit {
 public:
  explicit BackgroundCommit(std::size_t most_waiting = 8);
  // Finishes the files still waiting (each is whole) and ends the thread; failures are dropped.
  ~BackgroundCommit();
  BackgroundCommit(const BackgroundCommit&) = delete;
  BackgroundCommit& operator=(const BackgroundCommit&) = delete;

  // Hands over a file whose bytes are all written. Throws the error of an earlier file that
  // could not be finished; waits while `most_waiting` files wait.
  void commit(std::unique_ptr<OutputFile> file);
  // Waits until every file is in place; throws the first error.
  void finish();

 private:
  void work();
  void rethrow_failure();  // with the lock held

  const std::size_t most_waiting_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::unique_ptr<OutputFile>> waiting_;
  bool busy_ = false;  // the thread is finishing a file
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace card_preview
