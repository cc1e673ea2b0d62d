/*
 * Runs file-finishing jobs on worker threads, fed by a bounded queue under one mutex. commit()
 * queues a numbered job and wakes a worker; work() takes jobs in order, runs them unlocked and
 * records failures. A failure stops further jobs from starting, and the caller meets it in its
 * next commit() or finish(). Call finish() before destruction to learn of late failures.
 */
#include "card_preview/background_commit.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/worker_threads.h"

namespace card_preview {

// A limit of 0 becomes 1, since commit() waits for a queue shorter than the limit and would
// otherwise wait forever.
BackgroundCommit::BackgroundCommit(std::size_t most_waiting, int threads)
    : most_waiting_(most_waiting == 0 ? 1 : most_waiting) {
  for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) {
    try {
      threads_.push_back(platform::start_worker_thread([this] { work(); }));
    } catch (const std::system_error&) {
      if (threads_.empty()) throw;  // not even one: the files could not be finished
      break;                        // the threads started carry on
    }
  }
}

BackgroundCommit::~BackgroundCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundCommit::rethrow_failure(std::unique_lock<std::mutex>& lock) {
  if (!failed_) return;
  // Jobs under way may still fail with a lower number, so the error is chosen only after they end.
  changed_.wait(lock, [this] { return busy_ == 0; });
  // The exchange empties failure_, so later calls throw nothing although failed_ stays set.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundCommit::commit(std::unique_ptr<OutputFile> file) {
  // Held through a shared_ptr, since a std::function must be copyable.
  commit([whole = std::make_shared<std::unique_ptr<OutputFile>>(std::move(file))] {
    return std::move(*whole);
  });
}

void BackgroundCommit::commit(std::function<std::unique_ptr<OutputFile>()> make) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || waiting_.size() < most_waiting_; });
  rethrow_failure(lock);
  if (failed_) return;  // the failure is reported: the program stops
  waiting_.push_back(Job{handed_over_++, std::move(make)});
  lock.unlock();
  work_.notify_one();
}

void BackgroundCommit::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failed_ || (waiting_.empty() && busy_ == 0); });
  rethrow_failure(lock);
}

void BackgroundCommit::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    work_.wait(lock, [this] { return stopping_ || (!failed_ && !waiting_.empty()); });
    if (failed_ || waiting_.empty()) return;  // stopping, with nothing left to do
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    ++busy_;
    lock.unlock();
    changed_.notify_one();  // a place to wait is free
    std::exception_ptr error;
    try {
      std::unique_ptr<OutputFile> file = job.make();
      file->commit();
    } catch (...) {
      error = std::current_exception();
    }
    // Frees what the closure holds while unlocked and before busy_ drops, so finish() cannot
    // return earlier.
    job.make = nullptr;
    lock.lock();
    --busy_;
    // With jobs 3 and 5 under way, a later failure of 3 replaces that of 5, but not the reverse.
    if (error && (!failed_ || job.number < failed_number_)) {
      failure_ = error;
      failed_number_ = job.number;
    }
    if (error) failed_ = true;
    changed_.notify_one();
    if (error) work_.notify_all();  // the others stop taking files
  }
}

int image_threads() { return std::min(2 * platform::available_cores(), 32); }

}  // namespace card_preview
