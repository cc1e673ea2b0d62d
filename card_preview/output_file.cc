#include "card_preview/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <utility>

namespace preview {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

// The temporary files being written, so that a signal that ends the program can remove them.
// Files are made on one thread and finished on another: the slots are lock-free atomics, which
// a signal handler may read.
enum SlotState : int { kFree, kClaimed, kNamed };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
TemporarySlot temporary_slots[32];

int claim_slot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < int(std::size(temporary_slots)); ++i) {
    TemporarySlot& slot = temporary_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(kNamed);
    return i;
  }
  return -1;
}

void release_slot(int& index) {
  if (index >= 0) temporary_slots[index].state.store(kFree);
  index = -1;
}

[[noreturn]] void fail_for(const std::string& path, int error) {
  throw OutputError("cannot write " + path + ": " + std::strerror(error));
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
  buffer_.reserve(kBufferSize);
  if (path_ == "-") {
    std::fflush(stdout);
    fd_ = STDOUT_FILENO;
    path_ = "standard output";
    return;
  }
  struct stat existing {};
  const bool exists = ::stat(path_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) fail_for(path_, EISDIR);
  if (exists && !S_ISREG(existing.st_mode)) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd_ < 0) fail_for(path_, errno);
    own_fd_ = true;
    return;
  }
  temporary_ = path_ + ".XXXXXX";
  fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
  if (fd_ < 0) fail_for(path_, errno);
  own_fd_ = true;
  slot_ = claim_slot(temporary_);
  if (::fchmod(fd_, exists ? (existing.st_mode & 07777) : new_file_mode()) != 0) fail(errno);
}

OutputFile::~OutputFile() {
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  release_slot(slot_);
}

void OutputFile::fail(int error) {
  if (own_fd_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  release_slot(slot_);
  fail_for(path_, error);
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) fail_for(path_, EBADF);
  if (buffer_.size() + bytes.size() > kBufferSize) flush();
  if (bytes.size() >= kBufferSize) {
    write_through(bytes);  // a large piece goes out at once
    return;
  }
  buffer_.append(bytes);
}

void OutputFile::flush() {
  write_through(buffer_);
  buffer_.clear();
}

void OutputFile::write_through(std::string_view rest) {
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::commit() {
  if (fd_ < 0) fail_for(path_, EBADF);
  flush();
  if (!own_fd_) {
    fd_ = -1;
    return;
  }
  if (!temporary_.empty() && ::fsync(fd_) != 0) fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail(errno);
  if (temporary_.empty()) return;
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) fail(errno);
  temporary_.clear();
  release_slot(slot_);
}

void remove_output_temporaries() noexcept {
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.state.load() == kNamed) ::unlink(slot.path);
  }
}

void write_output_file(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.write(bytes);
  file.commit();
}

}  // namespace preview
