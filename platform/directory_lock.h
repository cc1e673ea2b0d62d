#pragma once
// The lock of a directory whose files belong together (a database): flock on the directory
// itself, no lock file. A program that replaces the files holds it exclusively, one that reads
// them holds it shared while it reads, so a reader never sees one program's files beside
// another's and two writers never mix theirs.
//
// A lock that cannot be had at once is waited for: the program says so once, and a stop signal
// (Ctrl-C) ends the wait with platform::Interrupted. A file system that does not lock is no
// reason to stop: the program says so and goes on without the lock.

#include <filesystem>
#include <functional>
#include <string>

namespace platform {

enum class LockMode { kShared, kExclusive };

struct LockNotices {
  // Said once before a wait: "waiting for another program that is writing DIR".
  std::function<void(const std::string&)> waiting;
  // Said when the file system refuses the lock: "cannot lock DIR: REASON; going on without".
  std::function<void(const std::string&)> warning;
};

class DirectoryLock {
 public:
  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Locks `dir` in `mode`, waiting for programs that hold a lock in the way. Throws FileError
  // (kRead) when `dir` cannot be opened, Interrupted when a stop signal ends the wait.
  static DirectoryLock take(const std::filesystem::path& dir, LockMode mode,
                            const LockNotices& notices);

  // Changes the mode of the lock held, waiting as take() does. (The change is not atomic:
  // another program may take the lock in between.)
  void change(LockMode mode, const LockNotices& notices);
  void release();
  // True when a lock is held (false without one, and where the file system does not lock).
  bool held() const { return fd_ >= 0 && locked_; }
  const std::filesystem::path& dir() const { return dir_; }

 private:
  void lock(LockMode mode, const LockNotices& notices);

  std::filesystem::path dir_;
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace platform
