#include "platform/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace platform {
namespace {

std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Opens `path` for reading without waiting on a FIFO, and refuses what is not a regular file.
int open_regular(const std::filesystem::path& path, RecordFile::IfMissing if_missing,
                 struct stat& st) {
  using Step = RecordFileError::Step;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && if_missing == RecordFile::IfMissing::kCreate) {
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    const int err = errno;
    throw RecordFileError("Cannot open " + path.string() + ": " + std::strerror(err), Step::kOpen,
                          path, err);
  }
  if (fstat(fd, &st) != 0) {
    const int err = errno;
    ::close(fd);
    throw RecordFileError("Cannot read " + path.string() + ": " + std::strerror(err), Step::kStatus,
                          path, err);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw RecordFileError("Not a regular file: " + path.string(), Step::kNotRegular, path, 0);
  }
  return fd;
}

}  // namespace

RecordFileError::RecordFileError(const std::string& message, Step step, std::filesystem::path path,
                                 int error)
    : ErrorStop(message), step_(step), path_(std::move(path)), error_(error) {}

std::string RecordFileError::reason() const {
  return error_ == 0 ? std::string("not a regular file") : std::string(std::strerror(error_));
}

RecordFile::RecordFile(RecordFile&& other) noexcept { *this = std::move(other); }

RecordFile& RecordFile::operator=(RecordFile&& other) noexcept {
  if (this != &other) {
    release();
    record_length_ = other.record_length_;
    size_ = other.size_;
    owned_ = std::move(other.owned_);
    in_memory_ = other.in_memory_;
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    device_ = other.device_;
    inode_ = other.inode_;
    modified_ns_ = other.modified_ns_;
    changed_ns_ = other.changed_ns_;
    block_count_ = other.block_count_;
    blocks_ = std::move(other.blocks_);
    other.fd_ = -1;
    other.size_ = 0;
    other.block_count_ = 0;
  }
  return *this;
}

RecordFile::~RecordFile() { release(); }

void RecordFile::release() {
  drop_blocks();
  blocks_.reset();
  block_count_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
}

void RecordFile::drop_blocks() {
  for (std::size_t i = 0; i < block_count_; ++i) {
    delete[] blocks_[i].exchange(nullptr, std::memory_order_acq_rel);
  }
}

RecordFile RecordFile::open(const std::filesystem::path& path, std::size_t record_length,
                            IfMissing if_missing) {
  struct stat st {};
  const int fd = open_regular(path, if_missing, st);
  RecordFile file;
  file.record_length_ = record_length;
  file.path_ = path;
  file.fd_ = fd;
  file.take_status();
  const std::uint64_t cached = kCachedRecords * record_length;
  file.block_count_ = static_cast<std::size_t>((cached + kBlockBytes - 1) / kBlockBytes);
  file.blocks_ = std::make_unique<std::atomic<unsigned char*>[]>(file.block_count_);
  for (std::size_t i = 0; i < file.block_count_; ++i) file.blocks_[i].store(nullptr);
  return file;
}

RecordFile RecordFile::from_bytes(std::string bytes, std::size_t record_length) {
  RecordFile file;
  file.record_length_ = record_length;
  file.owned_ = std::move(bytes);
  file.size_ = file.owned_.size();
  file.in_memory_ = true;
  return file;
}

// Takes size, times and identity of the open file; true when they differ from what was kept.
bool RecordFile::take_status() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return false;
  const bool changed =
      static_cast<std::uint64_t>(st.st_size) != size_ || nanoseconds(st.st_mtim) != modified_ns_ ||
      nanoseconds(st.st_ctim) != changed_ns_ || st.st_dev != device_ || st.st_ino != inode_;
  size_ = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  modified_ns_ = nanoseconds(st.st_mtim);
  changed_ns_ = nanoseconds(st.st_ctim);
  device_ = st.st_dev;
  inode_ = st.st_ino;
  return changed;
}

bool RecordFile::refresh() {
  if (in_memory_ || fd_ < 0) return false;
  // The path may name another file now (a copy renamed over the old one): read that one. A
  // replacement may also have spelt the name anew (indiv2.dat for INDIV2.DAT).
  struct stat named {};
  bool named_exists = ::stat(path_.c_str(), &named) == 0;
  if (!named_exists && errno == ENOENT) {
    const std::filesystem::path dir =
        path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
    if (const auto spelling = find_dos_spelling(dir, path_.filename().string())) {
      path_ = dir / *spelling;
      named_exists = ::stat(path_.c_str(), &named) == 0;
    }
  }
  if (named_exists && S_ISREG(named.st_mode) &&
      (named.st_dev != device_ || named.st_ino != inode_)) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = fd;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  if (!take_status()) return false;
  drop_blocks();
  return true;
}

std::uint64_t RecordFile::record_count() const {
  if (record_length_ == 0) return 0;
  return (size_ + record_length_ - 1) / record_length_;
}

const unsigned char* RecordFile::block(std::size_t index) const {
  unsigned char* data = blocks_[index].load(std::memory_order_acquire);
  if (data != nullptr) return data;
  auto fresh = std::make_unique<unsigned char[]>(kBlockBytes);
  std::size_t done = 0;
  const off_t start = static_cast<off_t>(index * kBlockBytes);
  while (done < kBlockBytes) {
    const ssize_t n =
        ::pread(fd_, fresh.get() + done, kBlockBytes - done, start + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the end of the file, or a read fault: zeros from here
    done += static_cast<std::size_t>(n);
  }
  std::memset(fresh.get() + done, 0, kBlockBytes - done);
  // Another thread may have read the same block meanwhile: the first one kept wins.
  unsigned char* expected = nullptr;
  if (blocks_[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    return fresh.release();
  }
  return expected;
}

void RecordFile::read_bytes(std::uint64_t start, std::size_t length, unsigned char* out) const {
  if (in_memory_) {
    std::size_t available = 0;
    if (start < size_)
      available = static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - start));
    std::memcpy(out, owned_.data() + start, available);
    std::memset(out + available, 0, length - available);
    return;
  }
  while (length > 0) {
    const std::uint64_t index = start / kBlockBytes;
    const std::size_t within = static_cast<std::size_t>(start % kBlockBytes);
    const std::size_t piece = std::min(length, kBlockBytes - within);
    if (index < block_count_) {
      std::memcpy(out, block(static_cast<std::size_t>(index)) + within, piece);
    } else {
      // Beyond the cached records: straight from the file, nothing kept.
      std::size_t done = 0;
      while (done < piece) {
        const ssize_t n = ::pread(fd_, out + done, piece - done, static_cast<off_t>(start + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      std::memset(out + done, 0, piece - done);
    }
    out += piece;
    start += piece;
    length -= piece;
  }
}

void RecordFile::prefetch(std::uint64_t record_number, std::size_t offset) const {
  if (record_number < 1 || record_number - 1 >= record_count()) return;
  const std::uint64_t start = (record_number - 1) * record_length_ + offset;
  if (in_memory_) {
    __builtin_prefetch(owned_.data() + start);
    return;
  }
  const std::uint64_t index = start / kBlockBytes;
  if (index >= block_count_) return;
  const unsigned char* data = blocks_[index].load(std::memory_order_acquire);
  if (data != nullptr) __builtin_prefetch(data + start % kBlockBytes);
}

void RecordFile::read(std::uint64_t record_number, unsigned char* out) const {
  read_part(record_number, 0, record_length_, out);
}

void RecordFile::read_part(std::uint64_t record_number, std::size_t offset, std::size_t length,
                           unsigned char* out) const {
  if (record_number >= 1 && record_length_ != 0 && offset + length <= record_length_ &&
      record_number - 1 < record_count()) {
    read_bytes((record_number - 1) * record_length_ + offset, length, out);
    return;
  }
  std::memset(out, 0, length);
}

}  // namespace platform
