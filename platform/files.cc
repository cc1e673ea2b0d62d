#include "platform/files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>
#include <utility>

#include "platform/interrupt.h"
#include "platform/write_calls.h"

namespace platform {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(FileStep step, const fs::path& path, int error) {
  throw FileError(step, path, std::strerror(error), error);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes it; the errno of a failed close, or 0.
  int close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) != 0 && errno != EINTR ? errno : 0;
  }

 private:
  int fd_;
};

// Writes all of `bytes`; the errno of the failure, or 0.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write_to(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The process's umask, read where the kernel shows it: reading it with umask() means setting it
// for a moment, for every thread, while another thread may be making a file (PNG images are
// made on several threads at once).
mode_t current_umask() {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    char status[4096];
    const ssize_t n = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (n > 0) {
      status[n] = '\0';
      if (const char* line = std::strstr(status, "\nUmask:")) {
        return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
      }
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

mode_t new_file_mode() { return 0666 & ~current_umask(); }

fs::path directory_of(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Syncs a directory so that a rename in it is on the disk; a file system that cannot sync
// directories is no fault.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

constexpr std::size_t kWriteBlock = 64 * 1024;

// The temporaries being written, so that a signal that ends the program can remove them. A
// replacement may be made on one thread and committed on another: the slots are lock-free
// atomics, which a signal handler may read.
enum SlotState : int { kFree, kClaimed, kNamed };
struct TemporarySlot {
  std::atomic<int> state{kFree};
  char path[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
TemporarySlot temporary_slots[32];

int claim_slot(const fs::path& path) {
  const std::string& name = path.native();
  if (name.size() >= PATH_MAX) return -1;
  for (int i = 0; i < int(std::size(temporary_slots)); ++i) {
    TemporarySlot& slot = temporary_slots[i];
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kClaimed)) continue;
    std::memcpy(slot.path, name.c_str(), name.size() + 1);
    slot.state.store(kNamed);
    return i;
  }
  return -1;
}

void release_slot(int& index) {
  if (index >= 0) temporary_slots[index].state.store(kFree);
  index = -1;
}

// A new empty file `dir`/.NAME.XXXXXX, created exclusively; its path in `temporary`.
int create_temporary(const fs::path& target, fs::path& temporary) {
  std::string pattern =
      (directory_of(target) / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) fail(FileStep::kCreate, target, errno);
  temporary = pattern;
  return fd;
}

// Copies the content of the file at `from` over the file at `to`, in place: the fallback for
// a rename that cannot cross to the target's file system.
int copy_in_place(const fs::path& from, const fs::path& to) {
  std::string bytes;
  try {
    bytes = read_whole_file(from, kNoSizeLimit);
  } catch (const FileError& error) {
    return error.error();
  }
  Descriptor out(::open(to.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
  if (out.get() < 0) return errno;
  int error = write_all(out.get(), bytes);
  if (error == 0 && ::fsync(out.get()) != 0) error = errno;
  const int close_error = out.close();
  return error != 0 ? error : close_error;
}

// Renames `from` over `to`, copying when the rename cannot be done on this file system; the
// errno of the failure, or 0. After a copy `from` is removed.
int move_over(const fs::path& from, const fs::path& to) {
  if (::rename(from.c_str(), to.c_str()) == 0) return 0;
  const int error = errno;
  if (error != EXDEV && error != EBUSY) return error;
  struct stat st {};
  if (::stat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return error;
  const int copy_error = copy_in_place(from, to);
  if (copy_error == 0) ::unlink(from.c_str());
  return copy_error;
}

// Writes `bytes` as the new file `path` (which must not exist) and syncs it.
void write_new_file(const fs::path& path, std::string_view bytes, mode_t mode) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (fd.get() < 0) fail(FileStep::kCreate, path, errno);
  int error = write_all(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  const int close_error = fd.close();
  if (error == 0) error = close_error;
  if (error != 0) fail(FileStep::kWrite, path, error);
}

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

FileError::FileError(FileStep step, fs::path path, std::string reason, int error)
    : std::runtime_error(path.string() + ": " + reason),
      step_(step),
      path_(std::move(path)),
      reason_(std::move(reason)),
      error_(error) {}

namespace {

// Reads to the end into `bytes`; a regular file's size is reserved first, so that a large
// file is read without a second copy.
void read_into(int fd, const fs::path& name, std::size_t size_limit, std::string& bytes) {
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (regular && st.st_size > 0) {
    bytes.reserve(std::min(static_cast<std::size_t>(st.st_size), size_limit));
  }
  char buffer[64 * 1024];
  for (;;) {
    // A FIFO or device may keep a read waiting for good: a stop signal ends the wait.
    if (!regular) wait_until_readable(fd);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(FileStep::kRead, name, errno);
    if (n == 0) return;
    if (static_cast<std::size_t>(n) > size_limit - bytes.size()) {
      throw FileError(FileStep::kRead, name, "larger than " + std::to_string(size_limit) + " bytes",
                      EFBIG);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::string read_whole_descriptor(int fd, const fs::path& name, std::size_t size_limit) {
  std::string bytes;
  read_into(fd, name, size_limit, bytes);
  return bytes;
}

std::string read_whole_file(const fs::path& path, std::size_t size_limit) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail(FileStep::kRead, path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) fail(FileStep::kRead, path, EISDIR);
  std::string bytes;
  read_into(fd.get(), path, size_limit, bytes);
  return bytes;
}

FileReplacement::FileReplacement(const fs::path& target, const ReplaceOptions& options)
    : target_(target) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) fail(FileStep::kWrite, target, EISDIR);

  if (exists && !S_ISREG(old.st_mode)) {
    // A device, a FIFO or a terminal: written where it is, never replaced.
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail(FileStep::kWrite, target, errno);
    return;
  }
  if (exists && !options.replace_existing) {
    throw FileError(FileStep::kRefused, target, "the file exists", EEXIST);
  }
  if (exists && options.refuse_write_protected && ::access(target.c_str(), W_OK) != 0) {
    fail(FileStep::kWrite, target, errno);
  }
  fd_ = create_temporary(target, temporary_);
  slot_ = claim_slot(temporary_);
  const mode_t mode = exists && options.keep_mode ? (old.st_mode & 07777) : new_file_mode();
  if (::fchmod(fd_, mode) != 0) fail_and_discard(FileStep::kWrite, errno);
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  release_slot(slot_);
}

void FileReplacement::fail_and_discard(FileStep step, int error) {
  discard();
  fail(step, target_, error);
}

void FileReplacement::write(std::string_view bytes) {
  if (fd_ < 0) fail(FileStep::kWrite, target_, EBADF);
  if (buffer_.empty() && bytes.size() >= kWriteBlock) {
    // A large piece goes out as it is, without a copy.
    if (const int error = write_all(fd_, bytes)) fail_and_discard(FileStep::kWrite, error);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBlock) send();
}

void FileReplacement::send() {
  if (const int error = write_all(fd_, buffer_)) fail_and_discard(FileStep::kWrite, error);
  buffer_.clear();
}

void FileReplacement::commit() {
  if (fd_ < 0) fail(FileStep::kWrite, target_, EBADF);
  send();
  if (!temporary_.empty() && ::fsync(fd_) != 0) fail_and_discard(FileStep::kWrite, errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0 && errno != EINTR) fail_and_discard(FileStep::kWrite, errno);
  if (temporary_.empty()) return;
  if (const int error = move_over(temporary_, target_)) fail_and_discard(FileStep::kReplace, error);
  temporary_.clear();
  release_slot(slot_);
  sync_directory(directory_of(target_));
}

void remove_replacement_temporaries() noexcept {
  for (TemporarySlot& slot : temporary_slots) {
    if (slot.state.load() == kNamed) ::unlink(slot.path);
  }
}

void replace_file(const fs::path& target, const std::function<void(FileSink&)>& produce,
                  const ReplaceOptions& options) {
  FileReplacement file(target, options);
  produce(file);
  file.commit();
}

void replace_file(const fs::path& target, std::string_view bytes, const ReplaceOptions& options) {
  replace_file(
      target, [bytes](FileSink& sink) { sink.write(bytes); }, options);
}

void replace_files_together(const fs::path& dir, const std::vector<NamedContent>& files) {
  struct stat dir_status {};
  if (::stat(dir.c_str(), &dir_status) != 0) {
    if (errno != ENOENT) fail(FileStep::kRead, dir, errno);
    // A new directory: filled beside and renamed into place in one step.
    std::string pattern =
        (directory_of(dir) / ("." + dir.filename().string() + ".tmp-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) fail(FileStep::kCreate, dir, errno);
    const fs::path staging = pattern;
    try {
      ::chmod(staging.c_str(), 0777 & ~current_umask());  // as a plain mkdir
      for (const NamedContent& file : files) {
        write_new_file(staging / file.name, file.bytes, new_file_mode());
      }
      sync_directory(staging);
      if (::rename(staging.c_str(), dir.c_str()) != 0) fail(FileStep::kCreate, dir, errno);
    } catch (...) {
      remove_quietly(staging);
      throw;
    }
    sync_directory(directory_of(dir));
    return;
  }
  if (!S_ISDIR(dir_status.st_mode)) fail(FileStep::kWrite, dir, ENOTDIR);

  // Where each file goes, and whether an old one is there.
  struct Entry {
    fs::path target;          // dir / name
    fs::path other_spelling;  // an old file of the name in another letter case, removed after
    fs::path fresh;           // the new content, in the staging directory
    fs::path old;             // the old content, kept there
    bool had_old = false;
    mode_t mode = 0;
    bool replaced = false;
  };
  std::vector<Entry> entries;
  for (const NamedContent& file : files) {
    Entry entry;
    entry.target = dir / file.name;
    const fs::path existing = find_dos_name(dir, file.name);
    entry.mode = new_file_mode();
    struct stat st {};
    if (::stat(existing.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) fail(FileStep::kReplace, existing, EISDIR);
      if (!S_ISREG(st.st_mode)) {
        throw FileError(FileStep::kReplace, existing, "not a regular file", EINVAL);
      }
      entry.mode = st.st_mode & 07777;
      if (existing == entry.target) {
        entry.had_old = true;
      } else {
        entry.other_spelling = existing;
      }
    } else if (errno != ENOENT) {
      fail(FileStep::kReplace, existing, errno);
    }
    entries.push_back(std::move(entry));
  }

  std::string pattern = (dir / (std::string(kStagingPrefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) fail(FileStep::kCreate, dir / kStagingPrefix, errno);
  const fs::path staging = pattern;
  try {
    for (std::size_t i = 0; i < files.size(); ++i) {
      Entry& entry = entries[i];
      entry.fresh = staging / files[i].name;
      write_new_file(entry.fresh, files[i].bytes, entry.mode);
      if (entry.had_old) {
        // The old file stays reachable under a second name until every new one is in place.
        entry.old = staging / (files[i].name + ".old");
        if (::link(entry.target.c_str(), entry.old.c_str()) != 0) {
          write_new_file(entry.old, read_whole_file(entry.target, kNoSizeLimit), entry.mode);
        }
      }
    }
    sync_directory(staging);
    for (Entry& entry : entries) {
      if (const int error = move_over(entry.fresh, entry.target)) {
        // Back to the old set: what was replaced gets its old file, what was new goes.
        for (Entry& done : entries) {
          if (!done.replaced) continue;
          if (done.had_old) {
            move_over(done.old, done.target);
          } else {
            ::unlink(done.target.c_str());
          }
        }
        sync_directory(dir);
        fail(FileStep::kReplace, entry.target, error);
      }
      entry.replaced = true;
    }
    // A copy under another letter case would hide or shadow the new file.
    for (const Entry& entry : entries) {
      if (!entry.other_spelling.empty()) ::unlink(entry.other_spelling.c_str());
    }
    sync_directory(dir);
  } catch (...) {
    remove_quietly(staging);
    throw;
  }
  remove_quietly(staging);
}

std::optional<std::string> find_dos_spelling(const fs::path& dir, std::string_view name) {
  std::error_code error;
  if (name == "." || name == "..") return std::string(name);
  if (fs::exists(fs::symlink_status(dir / name, error))) return std::string(name);
  std::optional<std::string> found;
  fs::directory_iterator it(dir, error);
  for (; !error && it != fs::directory_iterator(); it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (same_ignoring_case(entry, name) && (!found || entry < *found)) found = entry;
  }
  return found;
}

fs::path find_dos_name(const fs::path& dir, std::string_view name) {
  if (auto spelling = find_dos_spelling(dir, name)) return dir / *spelling;
  return dir / std::string(name);
}

void make_standard_descriptors_valid() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace platform
