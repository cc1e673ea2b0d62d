/*
 * Serves fixed-length records from a file or from bytes in memory, with zeros wherever the source
 * has none. open() sets up a table of empty block slots; a read goes through record_in_place(),
 * which fills a slot by read_block() on first use, and falls back to read_uncached() for records
 * the table does not cover. The slots are atomic, so that const reads on several threads can fill
 * them. refresh() compares the kept size, times and identity with the file's present ones and
 * empties the slots on a change, which ends the life of pointers handed out before.
 */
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

// The cast comes before the multiplication, so the product is computed in 64 bits whatever the
// width of tv_sec: 2 s and 5 ns give 2000000005.
std::int64_t nanoseconds(const struct timespec& t) {
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Opens `path` for reading without waiting on a FIFO, and refuses what is not a regular file.
int open_regular(const std::filesystem::path& path, RecordFile::IfMissing if_missing,
                 struct stat& st) {
  using Step = RecordFileError::Step;
  // O_NONBLOCK lets the open of a FIFO without a writer return at once, so that the type check
  // below can refuse it.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && if_missing == RecordFile::IfMissing::kCreate) {
    // With O_EXCL this open either creates the file itself or fails: a name that has appeared
    // since the first attempt is reported as an error.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  }
  if (fd < 0) {
    const int err = errno;
    throw RecordFileError("Cannot open " + path.string() + ": " + std::strerror(err), Step::kOpen,
                          path, err);
  }
  if (fstat(fd, &st) != 0) {
    // Kept before close() and the building of the message, either of which may change errno.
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
    // Frees this object's own blocks and descriptor while its members still describe them; the
    // assignments below overwrite both.
    release();
    record_length_ = other.record_length_;
    size_ = other.size_;
    record_count_ = other.record_count_;
    owned_ = std::move(other.owned_);
    in_memory_ = other.in_memory_;
    // A short string keeps its bytes inside itself: they moved with it.
    memory_ = in_memory_ ? reinterpret_cast<const unsigned char*>(owned_.data()) : nullptr;
    in_place_records_ = other.in_place_records_;
    block_shift_ = other.block_shift_;
    block_mask_ = other.block_mask_;
    path_ = std::move(other.path_);
    fd_ = other.fd_;
    device_ = other.device_;
    inode_ = other.inode_;
    modified_ns_ = other.modified_ns_;
    changed_ns_ = other.changed_ns_;
    block_count_ = other.block_count_;
    blocks_ = std::move(other.blocks_);
    // The descriptor now has one owner: without this the destructor of `other` would close it
    // under the new one. With its counts at 0, `other` also never reaches into the block table it
    // gave away.
    other.fd_ = -1;
    other.size_ = 0;
    other.record_count_ = 0;
    other.block_count_ = 0;
    other.in_place_records_ = 0;
    other.memory_ = nullptr;
  }
  return *this;
}

RecordFile::~RecordFile() { release(); }

void RecordFile::release() {
  // Must come before the table is freed and the count cleared: the slots are raw pointers, so
  // freeing the table alone would leak the blocks.
  drop_blocks();
  blocks_.reset();
  block_count_ = 0;
  in_place_records_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  size_ = 0;
  record_count_ = 0;
}

void RecordFile::drop_blocks() {
  for (std::size_t i = 0; i < block_count_; ++i) {
    // The slot goes back to null, which block() takes as not yet read, so the next use reads the
    // file again.
    delete[] blocks_[i].exchange(nullptr, std::memory_order_acq_rel);
  }
}

const unsigned char* RecordFile::zeros() {
  // As long as the largest block, so that the offset of any record within a block can be added to
  // this pointer too.
  alignas(64) static const unsigned char kZeros[kBlockBytes] = {};
  return kZeros;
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
  if (record_length != 0 && record_length <= kBlockBytes) {
    // As many whole records a block as a power of two allows, so that no record spans two
    // blocks and a record's block is found with a shift.
    while (record_length << (file.block_shift_ + 1) <= kBlockBytes) ++file.block_shift_;
    // For records of 100 bytes the shift ends at 9, since 100 << 9 is 51200 and 100 << 10 passes
    // 65536. The mask is then 511, and the count below rounds up to (65537 + 511) >> 9 = 129
    // blocks.
    file.block_mask_ = (std::uint64_t{1} << file.block_shift_) - 1;
    file.in_place_records_ = kCachedRecords;
    file.block_count_ =
        static_cast<std::size_t>((kCachedRecords + file.block_mask_) >> file.block_shift_);
    file.blocks_ = std::make_unique<std::atomic<unsigned char*>[]>(file.block_count_);
    for (std::size_t i = 0; i < file.block_count_; ++i) file.blocks_[i].store(nullptr);
  }
  return file;
}

RecordFile RecordFile::from_bytes(std::string bytes, std::size_t record_length) {
  RecordFile file;
  file.record_length_ = record_length;
  file.size_ = bytes.size();
  // Rounds up to count a partial last record: 250 bytes in records of 100 give (250 + 99) / 100 =
  // 3, and the bytes are then padded to 300. size_ keeps the unpadded 250.
  file.record_count_ = record_length == 0 ? 0 : (file.size_ + record_length - 1) / record_length;
  file.owned_ = std::move(bytes);
  // A last partial record reads with zeros after its bytes, in place too.
  file.owned_.resize(static_cast<std::size_t>(file.record_count_ * record_length), '\0');
  file.memory_ = reinterpret_cast<const unsigned char*>(file.owned_.data());
  file.in_memory_ = true;
  if (record_length != 0 && record_length <= kBlockBytes)
    file.in_place_records_ = file.record_count_;
  return file;
}

// Takes size, times and identity of the open file; true when they differ from what was kept.
bool RecordFile::take_status() {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return false;
  // Compared before the members are overwritten below. The change time also shows a rewrite whose
  // modification time was set back.
  const bool changed =
      static_cast<std::uint64_t>(st.st_size) != size_ || nanoseconds(st.st_mtim) != modified_ns_ ||
      nanoseconds(st.st_ctim) != changed_ns_ || st.st_dev != device_ || st.st_ino != inode_;
  size_ = static_cast<std::uint64_t>(std::max<off_t>(st.st_size, 0));
  record_count_ = record_length_ == 0 ? 0 : (size_ + record_length_ - 1) / record_length_;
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
  // This looks at what the name means now, while fd_ still holds the file opened earlier, even if
  // that one has been renamed or deleted.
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
    // The new descriptor is checked itself, because the name may have changed hands since stat().
    // The old one is closed only when the new one is a regular file; otherwise reading goes on
    // from the old file.
    if (fd >= 0 && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = fd;
    } else if (fd >= 0) {
      ::close(fd);
    }
  }
  // device_ and inode_ still describe the former file here, so a switch of descriptor counts as a
  // change even when size and times are equal.
  if (!take_status()) return false;
  drop_blocks();
  return true;
}

const unsigned char* RecordFile::outside_in_place(std::uint64_t record_number) const {
  if (record_length_ == 0 || record_length_ > kBlockBytes) return nullptr;
  // Below record 1, and past the end of a file in memory, there are only zeros.
  if (record_number < 1 || in_memory_) return zeros();
  return nullptr;  // beyond the cached records
}

const unsigned char* RecordFile::read_block(std::size_t index) const {
  const std::size_t block_bytes = record_length_ << block_shift_;
  const std::uint64_t start = static_cast<std::uint64_t>(index) * block_bytes;
  // A block wholly past the end is never kept: its records are zeros.
  if (start >= size_) return zeros();
  // Only the part inside the file is asked for: with blocks of 51200 bytes and a file of 60000,
  // block 1 wants 8800 bytes and the other 42400 become zeros.
  const std::size_t wanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(block_bytes, size_ - start));
  auto fresh = std::make_unique_for_overwrite<unsigned char[]>(block_bytes);
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n =
        ::pread(fd_, fresh.get() + done, wanted - done, static_cast<off_t>(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the file is shorter now, or a read fault: zeros from here
    done += static_cast<std::size_t>(n);
  }
  // The buffer was allocated without being initialised, so everything not read must be cleared
  // here.
  std::memset(fresh.get() + done, 0, block_bytes - done);
  // Another thread may have read the same block meanwhile: the first one kept wins.
  unsigned char* expected = nullptr;
  // On success the slot owns the block and release() keeps it from being freed. On failure
  // `expected` receives the block already kept, and `fresh` frees the duplicate on return.
  if (blocks_[index].compare_exchange_strong(expected, fresh.get(), std::memory_order_acq_rel)) {
    return fresh.release();
  }
  return expected;
}

void RecordFile::read_uncached(std::uint64_t start, std::size_t length, unsigned char* out) const {
  // The comparison comes first because size_ - start would wrap below zero. A part of the last,
  // incomplete record can begin past the end; nothing is read then and `out` is all zeros.
  const std::size_t wanted =
      start >= size_ ? 0 : static_cast<std::size_t>(std::min<std::uint64_t>(length, size_ - start));
  std::size_t done = 0;
  while (done < wanted) {
    const ssize_t n = ::pread(fd_, out + done, wanted - done, static_cast<off_t>(start + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  std::memset(out + done, 0, length - done);
}

void RecordFile::prefetch(std::uint64_t record_number, std::size_t offset) const {
  // Record 0 wraps to a huge number and is turned away here as well.
  if (record_number - 1 >= in_place_records_) return;
  const std::uint64_t index = record_number - 1;
  if (in_memory_) {
    __builtin_prefetch(memory_ + index * record_length_ + offset);
    return;
  }
  const unsigned char* data =
      blocks_[static_cast<std::size_t>(index >> block_shift_)].load(std::memory_order_acquire);
  // A block not read yet is left alone: loading it here would turn a hint into file input.
  if (data != nullptr) {
    __builtin_prefetch(data + static_cast<std::size_t>(index & block_mask_) * record_length_ +
                       offset);
  }
}

void RecordFile::read(std::uint64_t record_number, unsigned char* out) const {
  read_part(record_number, 0, record_length_, out);
}

void RecordFile::read_part(std::uint64_t record_number, std::size_t offset, std::size_t length,
                           unsigned char* out) const {
  // A part that passes the end of the record is not cut short: the whole of `out` becomes zeros.
  if (record_length_ != 0 && offset + length <= record_length_) {
    if (const unsigned char* record = record_in_place(record_number)) {
      std::memcpy(out, record + offset, length);
      return;
    }
    // Reached when the record cannot be had in place. The test against record_count_ keeps numbers
    // past the end from costing a system call, and keeps the multiplication below within the
    // file's size.
    if (record_number >= 1 && record_number - 1 < record_count_) {
      read_uncached((record_number - 1) * record_length_ + offset, length, out);
      return;
    }
  }
  std::memset(out, 0, length);
}

}  // namespace platform
