#include "card_preview/background_commit.h"

#include <utility>

#include "platform/worker_threads.h"

namespace card_preview {

BackgroundCommit::BackgroundCommit(std::size_t most_waiting)
    : most_waiting_(most_waiting == 0 ? 1 : most_waiting),
      thread_(platform::start_worker_thread([this] { work(); })) {}

BackgroundCommit::~BackgroundCommit() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundCommit::rethrow_failure() {
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void BackgroundCommit::commit(std::unique_ptr<OutputFile> file) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failure_ || waiting_.size() < most_waiting_; });
  rethrow_failure();
  waiting_.push_back(std::move(file));
  lock.unlock();
  changed_.notify_all();
}

void BackgroundCommit::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return failure_ || (waiting_.empty() && !busy_); });
  rethrow_failure();
}

void BackgroundCommit::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, with nothing left
    std::unique_ptr<OutputFile> file = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();
    std::exception_ptr error;
    try {
      file->commit();
    } catch (...) {
      error = std::current_exception();
    }
    file.reset();
    lock.lock();
    busy_ = false;
    if (error && !failure_) failure_ = error;
    changed_.notify_all();
  }
}

}  // namespace card_preview
