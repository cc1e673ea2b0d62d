/*
 * Passes full pieces from a caller to one writer thread by swapping two buffers. The caller fills
 * filling_ without the lock; hand_over() waits until busy_ is false, swaps and sets busy_, and
 * work() then owns writing_ until it clears the flag. A failure travels back through failure_,
 * while failed_ stays set and makes later bytes vanish.
 */
#include "platform/piece_writer.h"

#include <chrono>
#include <system_error>
#include <utility>

#include "platform/interrupt.h"
#include "platform/worker_threads.h"

namespace platform {
namespace {

// How often a wait for the writer looks for a stop signal.
constexpr auto kSignalCheck = std::chrono::milliseconds(20);

}  // namespace

PieceWriter::PieceWriter(std::function<void(std::string_view)> write_piece, std::uint64_t offset)
    : write_piece_(std::move(write_piece)) {
  // With offset 5000, 904 bytes past a page boundary, the first piece holds 1048576 - 904 =
  // 1047672 bytes and ends at 1052672, which is 257 pages.
  filling_.start_at(offset);
  try {
    thread_ = start_worker_thread([this] { work(); });
  } catch (const std::system_error&) {
    // No thread to be had: each piece is written as it fills.
  }
}

PieceWriter::~PieceWriter() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PieceWriter::rethrow_failure() {
  // The exchange empties failure_, so a failure is thrown once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void PieceWriter::wait_until_idle(std::unique_lock<std::mutex>& lock) {
  while (busy_) {
    // A signal handler does not notify changed_, hence the timed wait that looks at the flag
    // between rounds.
    if (changed_.wait_for(lock, kSignalCheck, [this] { return !busy_; })) break;
    if (interrupt_requested()) {
      lock.unlock();
      check_interrupt();
      lock.lock();
    }
  }
}

void PieceWriter::hand_over() {
  if (!thread_.joinable()) {
    if (failed_) {
      filling_.clear();
      return;
    }
    try {
      while (!filling_.empty()) {
        write_piece_(filling_.bytes());
        filling_.drop(filling_.bytes().size());
      }
    } catch (...) {
      failed_ = true;
      filling_.clear();
      throw;
    }
    return;
  }
  std::unique_lock lock(mutex_);
  wait_until_idle(lock);
  if (failed_) {
    filling_.clear();
    rethrow_failure();
    return;
  }
  // The caller gets back the buffer that work() emptied. Bytes waiting behind the full piece move
  // along with it, which keeps their order.
  std::swap(filling_, writing_);
  busy_ = true;
  lock.unlock();
  changed_.notify_all();
}

void PieceWriter::write(std::string_view bytes) {
  if (failed_) {
    std::lock_guard lock(mutex_);
    rethrow_failure();
    return;
  }
  filling_.append(bytes, [this] { hand_over(); });
}

void PieceWriter::finish() {
  while (!filling_.empty()) hand_over();
  std::unique_lock lock(mutex_);
  wait_until_idle(lock);
  rethrow_failure();
}

void PieceWriter::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // busy_ is tested before stopping_, so a piece already handed over is still written when the
    // destructor runs.
    if (!busy_) return;  // stopping, with nothing to write
    // Writing happens without the lock, so the caller can time out of its wait and notice a signal
    // meanwhile.
    lock.unlock();
    std::exception_ptr error;
    try {
      // The piece, then what a stopped hand-over left waiting behind it.
      while (!writing_.empty()) {
        write_piece_(writing_.bytes());
        writing_.drop(writing_.bytes().size());
      }
    } catch (...) {
      error = std::current_exception();
    }
    writing_.clear();
    lock.lock();
    busy_ = false;
    if (error) {
      failed_ = true;
      if (!failure_) failure_ = error;
    }
    changed_.notify_all();
  }
}

}  // namespace platform
