#pragma once
// A bounded ring of batches of work, handed out in order by one thread (the owner), filled by
// worker threads, and taken back by the owner in the order it handed them out, whichever
// worker finishes first. The owner never waits for a batch no worker has begun: it fills that
// one itself; and while it waits for one a worker is filling, it fills a later one that no
// worker has begun, so that no thread sits idle while there is work. A batch belongs to exactly
// one thread at a time, so its contents need no lock:
//   - the owner, from free_batch() to post(): it writes the work in;
//   - one worker (or the owner, in take()) while it is filled;
//   - the owner again, from take() to release(): it reads the result.
//
//     OrderedBatches<Batch> ring(slots);                           // owner
//     std::thread worker([&] { ring.work(fill); });                // workers
//     while (Batch* b = ring.free_batch()) { ...; ring.post(); }   // owner: hand out work
//     while (Batch* b = ring.take(fill)) { ...; ring.release(); }  // owner: results in order
//     ring.close(); worker.join();

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

namespace card_printer {

template <typename Batch>
class OrderedBatches {
 public:
  explicit OrderedBatches(std::size_t slots) : slots_(slots == 0 ? 1 : slots) {}
  OrderedBatches(const OrderedBatches&) = delete;
  OrderedBatches& operator=(const OrderedBatches&) = delete;

  // ---- The owner (one thread) ----

  // The batch to hand out next, when a slot is free; it is the caller's to write into until
  // post(). Nothing while every slot holds a batch not yet released.
  Batch* free_batch() {
    if (posted_ - released_ == slots_.size()) return nullptr;
    return &slots_[posted_ % slots_.size()].batch;
  }

  // Hands the batch of free_batch() to the workers.
  void post() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      Slot& slot = slots_[posted_ % slots_.size()];
      slot.filled = false;
      slot.error = nullptr;
      ++posted_;
    }
    posted_or_closed_.notify_one();
  }

  // The oldest batch handed out and not yet taken, filled: by `fill(batch)` here when no worker
  // has begun it, else by its worker, waited for (meanwhile this thread fills later batches no
  // worker has begun, if any). Rethrows what filling it threw (the ring is then to be closed).
  // Nothing when every batch handed out has been taken. The batch is the caller's to read until
  // release().
  template <typename Fill>
  Batch* take(Fill&& fill) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (released_ == posted_) return nullptr;
    Slot& slot = slots_[released_ % slots_.size()];
    if (begun_ == released_) {
      ++begun_;
      lock.unlock();
      fill_slot(fill, slot);
    } else {
      while (!slot.filled) {
        if (begun_ == posted_) {
          filled_.wait(lock);
          continue;
        }
        Slot& later = slots_[begun_++ % slots_.size()];
        lock.unlock();
        fill_slot(fill, later);
        lock.lock();
        later.filled = true;
      }
      lock.unlock();
    }
    if (slot.error) std::rethrow_exception(std::exchange(slot.error, nullptr));
    return &slot.batch;
  }

  // Gives the slot of the batch of take() back, for free_batch().
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++released_;
  }

  // Ends work(): each worker returns once the batch it fills (if any) is filled. Batches not
  // begun stay as they are.
  void close() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      closed_ = true;
    }
    posted_or_closed_.notify_all();
  }

  // ---- A worker ----

  // Fills the batches handed out, oldest first, with `fill(batch)` until close(). What `fill`
  // throws is kept with the batch for take().
  template <typename Fill>
  void work(Fill&& fill) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      posted_or_closed_.wait(lock, [&] { return closed_ || begun_ < posted_; });
      if (closed_) return;
      Slot& slot = slots_[begun_++ % slots_.size()];
      lock.unlock();
      fill_slot(fill, slot);
      lock.lock();
      slot.filled = true;
      filled_.notify_one();
    }
  }

 private:
  struct Slot {
    Batch batch;
    std::exception_ptr error;
    bool filled = false;
  };

  template <typename Fill>
  static void fill_slot(Fill& fill, Slot& slot) {
    try {
      fill(slot.batch);
    } catch (...) {
      slot.error = std::current_exception();
    }
  }

  std::vector<Slot> slots_;
  std::mutex mutex_;
  std::condition_variable posted_or_closed_;  // the workers wait here
  std::condition_variable filled_;            // the owner waits here
  // Batch counts since the start; batch n lives in slot n % slots. released_ <= begun_ <=
  // posted_. posted_ and released_ change only on the owner's thread.
  std::size_t posted_ = 0;
  std::size_t begun_ = 0;
  std::size_t released_ = 0;
  bool closed_ = false;
};

}  // namespace card_printer
