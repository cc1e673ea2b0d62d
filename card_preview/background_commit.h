#pragma once
// Finishes output files on threads of their own (workers that take no signals): while one PNG
// image is drawn, encoded, written, synced and put in place, the next cards are read and the
// next images drawn on the other threads; each file is independent of the others. A bounded
// number of files wait, so memory stays flat.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "card_preview/output_file.h"

namespace card_preview {

class BackgroundCommit {
 public:
  // `threads` finish files at once (at least one); up to `most_waiting` wait for them.
  explicit BackgroundCommit(std::size_t most_waiting = 8, int threads = 1);
  // Finishes the files still waiting (each is whole) and ends the threads; failures are dropped.
  ~BackgroundCommit();
  BackgroundCommit(const BackgroundCommit&) = delete;
  BackgroundCommit& operator=(const BackgroundCommit&) = delete;

  // Hands over a file whose bytes are all written. Throws the error of an earlier file that
  // could not be finished (of the first one handed over, when several fail; the files still
  // waiting then are dropped); waits while `most_waiting` files wait.
  void commit(std::unique_ptr<OutputFile> file);
  // Hands over a file still to be made: `make` runs on one of the threads (it draws the image
  // and writes it), and the file it returns is put in place there.
  void commit(std::function<std::unique_ptr<OutputFile>()> make);
  // Waits until every file is in place; throws the first error.
  void finish();

 private:
  void work();
  // With the lock held: once the files begun have ended, the first failure (by the order the
  // files were handed over), once.
  void rethrow_failure(std::unique_lock<std::mutex>& lock);

  const std::size_t most_waiting_;
  std::mutex mutex_;
  std::condition_variable work_;     // the threads wait here for a file (or the end)
  std::condition_variable changed_;  // the caller waits here for room, the end of the files
  struct Job {
    std::size_t number;  // in the order handed over
    std::function<std::unique_ptr<OutputFile>()> make;
  };
  std::deque<Job> waiting_;
  std::size_t handed_over_ = 0;
  std::size_t busy_ = 0;  // files being finished
  bool stopping_ = false;
  bool failed_ = false;  // no file is begun after a failure
  std::exception_ptr failure_;
  std::size_t failed_number_ = 0;
  std::vector<std::thread> threads_;
};

// Threads for image files: two for each core this process may use (at most 32), since an image
// waits for the disk (its sync) about as long as it takes to draw.
int image_threads();

}  // namespace card_preview
