#pragma once
// Large pieces written on a thread of their own (a worker that takes no signals) while the
// caller fills the next one: a file on disk takes the bytes of a long run of cards without the
// printing thread waiting for each write. Two pieces of 1 MiB (platform/piece_buffer.h), so
// memory stays flat; the caller waits only when both are full.
//
// `write_piece` runs on the writer thread, one piece after another in order, and takes all of
// a piece or throws; what it throws is rethrown to the caller by the next write() or finish(),
// and every later byte is dropped. A wait for the writer ends with Interrupted when a stop
// signal comes (platform/interrupt.h): the writer finishes its piece meanwhile. Where no thread
// can be started, the pieces are written on the caller's thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>

#include "platform/piece_buffer.h"

namespace platform {

class PieceWriter {
 public:
  // The pieces end on page boundaries of a file whose bytes are written from `offset` on.
  explicit PieceWriter(std::function<void(std::string_view)> write_piece, std::uint64_t offset = 0);
  // Waits for the piece being written, then ends the thread; what is not written is dropped.
  ~PieceWriter();
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  void write(std::string_view bytes);
  // Hands over every byte held and waits until all are written.
  void finish();

 private:
  void hand_over();  // the full piece to the thread, once it has written the one before
  void wait_until_idle(std::unique_lock<std::mutex>& lock);
  void rethrow_failure();  // with the lock held
  void work();

  std::function<void(std::string_view)> write_piece_;
  PieceBuffer filling_;  // the caller's
  PieceBuffer writing_;  // the thread's while busy_
  std::mutex mutex_;
  std::condition_variable changed_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::atomic<bool> failed_{false};  // every later byte is dropped
  std::thread thread_;
};

}  // namespace platform
