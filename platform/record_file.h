#pragma once
// A file of fixed-length records, read by record number (1-based) as DOS random access does:
// a record past the end reads as zero bytes, one partly past the end has its missing bytes
// zero. The file is mapped into memory once, so a fetch costs no system call.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

class RecordFile {
 public:
  RecordFile() = default;
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  RecordFile(RecordFile&& other) noexcept;
  RecordFile& operator=(RecordFile&& other) noexcept;
  ~RecordFile();

  // Opens an existing file read-only, or creates it empty when it does not exist. Throws
  // ErrorStop naming the path when it can do neither.
  static RecordFile open(const std::filesystem::path& path, std::size_t record_length);
  // A record file held in memory (tests, converters).
  static RecordFile from_bytes(std::string bytes, std::size_t record_length);

  std::size_t record_length() const { return record_length_; }
  // Number of records the file holds, a last partial record included.
  std::uint64_t record_count() const;
  std::size_t size_bytes() const { return size_; }

  // Copies record `record_number` (1-based) into `out`, which holds record_length() bytes.
  // Record numbers below 1 read as zeros too; callers refuse them before they get here.
  void read(std::uint64_t record_number, unsigned char* out) const;
  // Copies `length` bytes from `offset` within record `record_number` into `out`, with the
  // same zeros past the end of the file (offset + length must not pass the record length).
  void read_part(std::uint64_t record_number, std::size_t offset, std::size_t length,
                 unsigned char* out) const;

 private:
  void release();

  std::size_t record_length_ = 0;
  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  void* mapping_ = nullptr;  // non-null when data_ is an mmap
  std::string owned_;        // backing store of from_bytes() and of non-mappable files
};

}  // namespace platform
