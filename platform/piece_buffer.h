#pragma once
// Bytes gathered into the large pieces that a file on disk takes best: 1 MiB, in memory that
// starts on a page, ending where the file reaches a page boundary. Bytes are copied once, into
// the piece that is then written as it is.
//
//     PieceBuffer pieces;
//     pieces.start_at(file_offset);   // a file that already holds bytes
//     pieces.append(bytes, send);     // send() is called whenever the piece is full
//     while (!pieces.empty()) send(); // the end
//
// send() writes bytes() and takes what was written off the front with drop(). When send()
// throws (a signal stopped the writing), what it did not take stays, and so do the bytes of
// that append() not yet in the piece: they follow it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>

namespace platform {

class PieceBuffer {
 public:
  static constexpr std::size_t kPieceSize = 1024 * 1024;
  static constexpr std::size_t kPageSize = 4096;

  PieceBuffer() : data_(new (std::align_val_t(kPageSize)) char[kPieceSize]) {}

  // The first piece is short by what puts the later ones on page boundaries of a file whose
  // bytes are written from `offset` on.
  void start_at(std::uint64_t offset) {
    if (empty()) limit_ = kPieceSize - static_cast<std::size_t>(offset % kPageSize);
  }

  template <typename Send>
  void append(std::string_view bytes, Send&& send) {
    if (!waiting_.empty()) {
      waiting_.append(bytes);
      return;
    }
    while (bytes.size() >= limit_ - used_) {
      const std::size_t room = limit_ - used_;
      std::memcpy(data_.get() + used_, bytes.data(), room);
      used_ += room;
      bytes.remove_prefix(room);
      try {
        send();
      } catch (...) {
        waiting_.assign(bytes);
        throw;
      }
      if (used_ == limit_) return;  // send() took nothing: where the bytes went is gone
    }
    std::memcpy(data_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }

  // The piece as it is, from the front.
  std::string_view bytes() const { return std::string_view(data_.get(), used_); }
  bool empty() const { return used_ == 0 && waiting_.empty(); }
  // Takes `count` bytes off the front of the piece (a write took them). Once it is empty, the
  // next piece is a whole one (with the bytes that waited behind it first).
  void drop(std::size_t count) {
    if (count < used_) {
      std::memmove(data_.get(), data_.get() + count, used_ - count);
      used_ -= count;
      return;
    }
    used_ = 0;
    limit_ = kPieceSize;
    if (!waiting_.empty()) {
      used_ = std::min(waiting_.size(), limit_);
      std::memcpy(data_.get(), waiting_.data(), used_);
      waiting_.erase(0, used_);
    }
  }
  // Forgets everything held.
  void clear() {
    used_ = 0;
    limit_ = kPieceSize;
    waiting_.clear();
  }

 private:
  struct Free {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t(kPageSize)); }
  };
  std::unique_ptr<char[], Free> data_;
  std::size_t used_ = 0;
  std::size_t limit_ = kPieceSize;
  std::string waiting_;  // bytes of an append() that a stopped send() left out of the piece
};

}  // namespace platform
