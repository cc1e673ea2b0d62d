#pragma once
// A file of fixed-length records, read by record number (1-based) as DOS random access does:
// a record past the end reads as zero bytes, one partly past the end has its missing bytes
// zero.
//
// The file is read with pread into a cache of blocks of whole records (a power of two of them,
// at most 64 KiB), each block read the first time a record in it is wanted, so opening costs
// the same for any size of file. Only the blocks of the first 65,537 records are kept (PAF
// numbers are 16-bit, so no pointer reaches further); those records can be read in place,
// without a copy. A typed record number beyond is read straight from the file each time, and
// memory stays flat. Another program that changes or cuts the file short while it is open never
// causes a crash: what lies past the file's end (as of the last refresh, or at the time of a
// read when the file is now shorter) is zeros, and refresh() (called between menu entries)
// drops the blocks read before the change.
//
// Reads of a record file may run on several threads at once; refresh() may not run while a
// read does.

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/error_stop.h"

namespace platform {

// A record file that could not be opened. The message names the path: "Cannot open P: R",
// "Cannot read P: R" (its status could not be taken) or "Not a regular file: P".
class RecordFileError : public ErrorStop {
 public:
  enum class Step { kOpen, kStatus, kNotRegular };
  // `error` is the errno of kOpen and kStatus; 0 for kNotRegular.
  RecordFileError(const std::string& message, Step step, std::filesystem::path path, int error);
  Step step() const { return step_; }
  const std::filesystem::path& path() const { return path_; }
  int error() const { return error_; }
  // The system's reason ("Permission denied"), or "not a regular file".
  std::string reason() const;

 private:
  Step step_;
  std::filesystem::path path_;
  int error_;
};

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // What open() does when the path names nothing.
  enum class IfMissing { kCreate, kFail };
  // Opens an existing file read-only, or (kCreate) creates it empty when it does not exist.
  // Throws RecordFileError naming the path when it can do neither, or when the path names
  // something other than a regular file (a directory, a FIFO, a device such as /dev/zero).
  static RecordFile open(const std::filesystem::path& path, std::size_t record_length,
                         IfMissing if_missing = IfMissing::kCreate);
  // A record file held in memory, never changing (tests, fuzz targets, converters).
  static RecordFile from_bytes(std::string bytes, std::size_t record_length);

  std::size_t record_length() const { return record_length_; }
  // Number of records the file holds, a last partial record included (as of the last
  // refresh).
  std::uint64_t record_count() const { return record_count_; }
  std::uint64_t size_bytes() const { return size_; }

  // Record `record_number` (1-based) where it lies in memory: record_length() bytes, zeros where
  // the file has none (as read() gives them), valid until refresh() or the file's end. Always
  // there for the records of the block cache (1 to 65,537) and for a file held in memory, when
  // records are at most 64 KiB long; nullptr otherwise (read() then copies the record).
  const unsigned char* record_in_place(std::uint64_t record_number) const {
    if (record_number - 1 >= in_place_records_) return outside_in_place(record_number);
    const std::uint64_t index = record_number - 1;
    if (in_memory_) return memory_ + index * record_length_;
    return block(static_cast<std::size_t>(index >> block_shift_)) +
           static_cast<std::size_t>(index & block_mask_) * record_length_;
  }

  // Copies record `record_number` (1-based) into `out`, which holds record_length() bytes.
  // Record numbers below 1 read as zeros too; callers refuse them before they get here.
  void read(std::uint64_t record_number, unsigned char* out) const;
  // Copies `length` bytes from `offset` within record `record_number` into `out`, with the
  // same zeros past the end of the file (offset + length must not pass the record length).
  void read_part(std::uint64_t record_number, std::size_t offset, std::size_t length,
                 unsigned char* out) const;

  // Asks the processor to bring the start of record `record_number` into its cache, when the
  // record is at hand in memory: a later read of it then waits less. Reads nothing.
  void prefetch(std::uint64_t record_number, std::size_t offset = 0) const;

  // Looks whether the file changed since it was opened or last refreshed (size, times, or the
  // path now names another file, which is then opened instead). On a change the blocks read
  // so far are dropped and true comes back. A file held in memory never changes.
  bool refresh();

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  static constexpr std::uint64_t kCachedRecords = 65537;

  void release();
  void drop_blocks();
  bool take_status();
  // Zeros of a whole block, for records that lie wholly past the end.
  static const unsigned char* zeros();
  // record_in_place() of a record that is not in the block cache, or not in a file in memory.
  const unsigned char* outside_in_place(std::uint64_t record_number) const;
  // The block `index`, read on first use.
  const unsigned char* block(std::size_t index) const {
    const unsigned char* data = blocks_[index].load(std::memory_order_acquire);
    return data != nullptr ? data : read_block(index);
  }
  const unsigned char* read_block(std::size_t index) const;
  // Reads part of a record beyond the cached ones straight from the file; zeros where it has
  // none.
  void read_uncached(std::uint64_t start, std::size_t length, unsigned char* out) const;

  std::size_t record_length_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t record_count_ = 0;
  std::string owned_;  // the bytes of from_bytes(), zeros after them to whole records
  const unsigned char* memory_ = nullptr;  // owned_'s bytes
  bool in_memory_ = false;
  // Records numbered 1 to this can be read in place (0: none). A block holds 2^block_shift_
  // records.
  std::uint64_t in_place_records_ = 0;
  unsigned block_shift_ = 0;
  std::uint64_t block_mask_ = 0;

  std::filesystem::path path_;
  int fd_ = -1;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::int64_t modified_ns_ = 0;
  std::int64_t changed_ns_ = 0;
  std::size_t block_count_ = 0;
  std::unique_ptr<std::atomic<unsigned char*>[]> blocks_;
};

}  // namespace platform
