#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files.h"
#include "platform/interrupt.h"

namespace platform {
namespace {

int open_directory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) throw FileError(FileStep::kRead, dir, std::strerror(errno), errno);
  return fd;
}

// True when the programs in the way only read: a shared lock can be had beside them.
bool held_by_readers(const std::filesystem::path& dir) {
  const int probe = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (probe < 0) return false;
  const bool readers = ::flock(probe, LOCK_SH | LOCK_NB) == 0;
  ::close(probe);
  return readers;
}

// The wait polls, so that a stop signal ends it whatever the signal's handler asked the
// system (a blocking flock would be restarted, or miss a signal that came just before it).
constexpr timespec kPollInterval{0, 50 * 1000 * 1000};

}  // namespace

DirectoryLock::~DirectoryLock() { release(); }

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : dir_(std::move(other.dir_)),
      fd_(std::exchange(other.fd_, -1)),
      locked_(std::exchange(other.locked_, false)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    release();
    dir_ = std::move(other.dir_);
    fd_ = std::exchange(other.fd_, -1);
    locked_ = std::exchange(other.locked_, false);
  }
  return *this;
}

DirectoryLock DirectoryLock::take(const std::filesystem::path& dir, LockMode mode,
                                  const LockNotices& notices) {
  DirectoryLock lock;
  lock.dir_ = dir;
  lock.fd_ = open_directory(dir);
  lock.lock(mode, notices);
  return lock;
}

void DirectoryLock::change(LockMode mode, const LockNotices& notices) {
  if (fd_ < 0) return;
  lock(mode, notices);
}

void DirectoryLock::release() {
  if (fd_ >= 0) ::close(fd_);  // closing the directory releases its lock
  fd_ = -1;
  locked_ = false;
}

void DirectoryLock::lock(LockMode mode, const LockNotices& notices) {
  const int operation = mode == LockMode::kShared ? LOCK_SH : LOCK_EX;
  bool said = false;
  for (;;) {
    if (::flock(fd_, operation | LOCK_NB) == 0) {
      locked_ = true;
      return;
    }
    const int error = errno;
    if (error != EWOULDBLOCK && error != EINTR) {
      // NFS without lock service, a FUSE file system...: the files are still the user's.
      locked_ = false;
      if (notices.warning) {
        notices.warning("cannot lock " + dir_.string() + ": " + std::strerror(error) +
                        "; going on without the lock");
      }
      return;
    }
    if (!said) {
      said = true;
      const bool readers = mode == LockMode::kExclusive && held_by_readers(dir_);
      if (notices.waiting) {
        notices.waiting("waiting for another program that is " +
                        std::string(readers ? "reading " : "writing ") + dir_.string());
      }
    }
    check_interrupt();
    ::nanosleep(&kPollInterval, nullptr);
    check_interrupt();
  }
}

}  // namespace platform
