#include "platform/files.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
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

#include "platform/file_step_hook.h"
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
  // Gives the descriptor up to the caller.
  int release() { return std::exchange(fd_, -1); }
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

fs::path directory_of(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

constexpr std::size_t kWriteBlock = 64 * 1024;
// A temporary's bytes are handed to the disk in runs of this size as they are written.
constexpr std::size_t kWritebackStart = 1024 * 1024;
constexpr std::size_t kCopyBlock = 1024 * 1024;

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

char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The target of a temporary named ".NAME.tmp-XXXXXX" (as mkostemp makes them), or empty.
std::string_view target_of_temporary(std::string_view name) {
  constexpr std::string_view kMark = ".tmp-";
  if (name.size() < 1 + 1 + kMark.size() + 6 || name.front() != '.') return {};
  const std::size_t mark = name.size() - 6 - kMark.size();
  if (name.substr(mark, kMark.size()) != kMark) return {};
  return name.substr(1, mark - 1);
}

// Removes the file `path` when it is a regular file that no live program holds: a program
// locks its temporary while it writes it, so one whose lock can be taken was left by a
// program that was killed.
void remove_if_unheld(const fs::path& path) {
  struct stat named {};
  if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return;
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat opened {};
  if (fd.get() < 0 || ::fstat(fd.get(), &opened) != 0 || opened.st_ino != named.st_ino ||
      opened.st_dev != named.st_dev) {
    return;
  }
  if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(path.c_str());
}

// The copy loop of overwrite_in_place and copy_to_new_file: the bytes of `in` from its start
// written over `out` from its start, `out` cut to their length and synced.
int copy_descriptor(int in, int out) {
  std::string buffer(kCopyBlock, '\0');
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(in, buffer.data(), buffer.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) break;
    std::size_t done = 0;
    while (done < static_cast<std::size_t>(n)) {
      const ssize_t w =
          ::pwrite(out, buffer.data() + done, static_cast<std::size_t>(n) - done, at + done);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return errno;
      done += static_cast<std::size_t>(w);
    }
    at += n;
  }
  if (::ftruncate(out, at) != 0) return errno;
  if (::fsync(out) != 0) return errno;
  return 0;
}

// Replaces the regular file `to` by `from` with a rename, or, where `to` cannot be renamed
// over (another file system, a mount point of its own), by writing it in place after its old
// bytes are kept in a file beside `from`; when that write fails they are put back. After
// success `from` is gone. Throws FileError (kReplace) naming `shown_as`.
void move_over(const fs::path& from, const fs::path& to, const fs::path& shown_as) {
  if (::rename(from.c_str(), to.c_str()) == 0) return;
  const int error = errno;
  struct stat st {};
  if ((error != EXDEV && error != EBUSY) || ::stat(to.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    fail(FileStep::kReplace, shown_as, error);
  }
  std::string pattern =
      (directory_of(from) / ("." + to.filename().string() + ".old-XXXXXX")).string();
  const int kept_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (kept_fd < 0) fail(FileStep::kReplace, shown_as, errno);
  const fs::path kept = pattern;
  if (const int copy_error = copy_file_into(to, kept_fd)) {
    ::close(kept_fd);
    ::unlink(kept.c_str());
    fail(FileStep::kReplace, shown_as, copy_error);
  }
  ::close(kept_fd);
  file_step(FileStepKind::kInPlace, 1, to);
  if (const int write_error = overwrite_in_place(from, to)) {
    if (overwrite_in_place(kept, to) == 0) {
      ::unlink(kept.c_str());
      fail(FileStep::kReplace, shown_as, write_error);
    }
    throw FileError(
        FileStep::kReplace, shown_as,
        std::string(std::strerror(write_error)) + "; its old content is kept in " + kept.string(),
        write_error);
  }
  ::unlink(kept.c_str());
  ::unlink(from.c_str());
}

}  // namespace

FileError::FileError(FileStep step, fs::path path, std::string reason, int error)
    : std::runtime_error(path.string() + ": " + reason),
      step_(step),
      path_(std::move(path)),
      reason_(std::move(reason)),
      error_(error) {}

bool FileError::not_a_regular_file() const {
  return error_ == EINVAL && reason_ == kNotRegularFile;
}

int open_regular_file(const fs::path& path) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) fail(FileStep::kRead, path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(FileStep::kRead, path, errno);
  if (S_ISDIR(st.st_mode)) fail(FileStep::kRead, path, EISDIR);
  if (!S_ISREG(st.st_mode)) {
    throw FileError(FileStep::kRead, path, std::string(kNotRegularFile), EINVAL);
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  return fd.release();
}

std::string read_whole_file(const fs::path& path, std::size_t size_limit) {
  Descriptor fd(open_regular_file(path));
  const auto too_large = [&] {
    return FileError(FileStep::kRead, path, "larger than " + std::to_string(size_limit) + " bytes",
                     EFBIG);
  };
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(FileStep::kRead, path, errno);
  // A sparse or huge file is refused before a byte of it is read.
  if (static_cast<std::uint64_t>(st.st_size) > size_limit) throw too_large();
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(FileStep::kRead, path, errno);
    if (n == 0) return bytes;
    // The file may grow while it is read.
    if (static_cast<std::size_t>(n) > size_limit - bytes.size()) throw too_large();
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string read_whole_stream(const fs::path& path, std::size_t size_limit) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) fail(FileStep::kRead, path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) fail(FileStep::kRead, path, errno);
  if (!S_ISFIFO(st.st_mode)) {
    fd.close();
    return read_whole_file(path, size_limit);  // judged as a regular file must be
  }
  std::string bytes;
  char buffer[64 * 1024];
  for (;;) {
    wait_until_readable(fd.get());
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) fail(FileStep::kRead, path, errno);
    if (n == 0) return bytes;
    if (static_cast<std::size_t>(n) > size_limit - bytes.size()) {
      throw FileError(FileStep::kRead, path, "larger than " + std::to_string(size_limit) + " bytes",
                      EFBIG);
    }
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
}

void read_file_in_pieces(const fs::path& path, const std::function<void(std::string_view)>& take) {
  Descriptor fd(open_regular_file(path));
  std::string buffer(64 * 1024, '\0');
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail(FileStep::kRead, path, errno);
    if (n == 0) return;
    take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
}

unsigned new_file_mode() { return 0666 & ~current_umask(); }

void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void remove_stale_temporaries(const fs::path& dir,
                              const std::function<bool(std::string_view)>& target_name_matches) {
  std::error_code error;
  for (fs::directory_iterator it(dir, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    const std::string name = it->path().filename().native();
    const std::string_view of = target_of_temporary(name);
    if (!of.empty() && target_name_matches(of)) remove_if_unheld(it->path());
  }
}

int create_temporary_file(const fs::path& dir, const fs::path& target, fs::path& temporary,
                          bool remove_stale) {
  const std::string name = target.filename().string();
  const std::string prefix = "." + name + ".tmp-";
  if (remove_stale) {
    remove_stale_temporaries(dir, [&name](std::string_view of) { return of == name; });
  }
  for (;;) {
    std::string pattern = (dir / (prefix + "XXXXXX")).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) fail(FileStep::kCreate, target, errno);
    // Locked while it lives. Another program's clean-up may have taken it between its
    // creation and the lock: then it has no name any more, and another one is made.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
      ::close(fd);
      continue;
    }
    temporary = pattern;
    return fd;
  }
}

int rename_without_replacing(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int error = errno;
  if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP) return error;
  // A file system without the flag: a hard link fails when the name exists.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  error = errno;
  if (error != EPERM && error != EOPNOTSUPP && error != ENOSYS && error != EMLINK) return error;
  // Nor hard links (FAT): the name is claimed by an exclusive create, then renamed over.
  const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (claim < 0) return errno;
  ::close(claim);
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

int overwrite_in_place(const fs::path& from, const fs::path& to) {
  Descriptor in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) return errno;
  Descriptor out(::open(to.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (out.get() < 0) return errno;
  struct stat st {};
  if (::fstat(out.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  const int error = copy_descriptor(in.get(), out.get());
  const int close_error = out.close();
  return error != 0 ? error : close_error;
}

void write_new_file(const fs::path& path, std::string_view bytes, unsigned mode,
                    const fs::path& shown_as) {
  Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) fail(FileStep::kCreate, shown_as, errno);
  // The mode exactly, as the old file had it: no umask in between.
  int error = ::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0 ? errno : 0;
  if (error == 0) error = write_all(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  const int close_error = fd.close();
  if (error == 0) error = close_error;
  if (error != 0) {
    ::unlink(path.c_str());
    fail(FileStep::kWrite, shown_as, error);
  }
}

int copy_file_into(const fs::path& from, int out) {
  Descriptor in(::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (in.get() < 0) return errno;
  struct stat st {};
  if (::fstat(in.get(), &st) != 0) return errno;
  if (!S_ISREG(st.st_mode)) return EINVAL;
  if (::fchmod(out, st.st_mode & 07777) != 0) return errno;
  return copy_descriptor(in.get(), out);
}

FileReplacement::FileReplacement(const fs::path& target, const ReplaceOptions& options)
    : target_(target),
      replace_existing_(options.replace_existing),
      one_of_a_set_(options.one_of_a_set) {
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && S_ISDIR(old.st_mode)) fail(FileStep::kWrite, target, EISDIR);

  if (exists && !S_ISREG(old.st_mode)) {
    // A device, a FIFO or a terminal: written where it is, never replaced.
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail(FileStep::kWrite, target, errno);
    return;
  }
  // Refused early, before the content is made; the rename at the end refuses it again should
  // another program put a file there meanwhile.
  if (exists && !options.replace_existing) {
    throw FileError(FileStep::kRefused, target, "the file exists", EEXIST);
  }
  if (exists && options.refuse_write_protected && ::access(target.c_str(), W_OK) != 0) {
    fail(FileStep::kWrite, target, errno);
  }
  fd_ = create_temporary_file(directory_of(target), target, temporary_, !one_of_a_set_);
  slot_ = claim_slot(temporary_);
  const mode_t mode = exists && options.keep_mode ? (old.st_mode & 07777) : new_file_mode();
  if (::fchmod(fd_, mode) != 0) fail_and_discard(FileStep::kWrite, errno);
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::discard() noexcept {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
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
    write_out(bytes);
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kWriteBlock) send();
}

void FileReplacement::send() {
  write_out(buffer_);
  buffer_.clear();
}

void FileReplacement::write_out(std::string_view bytes) {
  if (const int error = write_all(fd_, bytes)) fail_and_discard(FileStep::kWrite, error);
  if (temporary_.empty()) return;
  // The temporary is synced before it takes its name: the disk starts on the bytes now,
  // while the rest is made, so that the sync at the end waits for little more than the last
  // piece. Only a start: a failure shows in that sync.
  unstarted_ += bytes.size();
  if (unstarted_ >= kWritebackStart) {
    ::sync_file_range(fd_, static_cast<off64_t>(written_), static_cast<off64_t>(unstarted_),
                      SYNC_FILE_RANGE_WRITE);
    written_ += unstarted_;
    unstarted_ = 0;
  }
}

void FileReplacement::commit() {
  if (fd_ < 0) fail(FileStep::kWrite, target_, EBADF);
  send();
  if (temporary_.empty()) {
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0 && errno != EINTR) fail(FileStep::kWrite, target_, errno);
    return;
  }
  // The temporary stays open, and so locked, until it has its place: its content is on the
  // disk once fsync has returned.
  if (::fsync(fd_) != 0) fail_and_discard(FileStep::kWrite, errno);
  file_step(FileStepKind::kRename, 1, target_);
  if (replace_existing_) {
    try {
      move_over(temporary_, target_, target_);
    } catch (...) {
      discard();
      throw;
    }
  } else if (const int error = rename_without_replacing(temporary_, target_)) {
    discard();
    if (error == EEXIST) throw FileError(FileStep::kRefused, target_, "the file exists", EEXIST);
    fail(FileStep::kReplace, target_, error);
  }
  temporary_.clear();
  release_slot(slot_);
  ::close(std::exchange(fd_, -1));
  if (!one_of_a_set_) sync_directory(directory_of(target_));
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

bool same_dos_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != lower_ascii(b[i])) return false;
  }
  return true;
}

std::vector<std::string> find_dos_spellings(const fs::path& dir, std::string_view name) {
  std::vector<std::string> found;
  std::error_code error;
  for (fs::directory_iterator it(dir, error); !error && it != fs::directory_iterator();
       it.increment(error)) {
    std::string entry = it->path().filename().string();
    if (same_dos_name(entry, name)) found.push_back(std::move(entry));
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::optional<std::string> find_dos_spelling(const fs::path& dir, std::string_view name) {
  std::error_code error;
  if (name == "." || name == "..") return std::string(name);
  if (fs::exists(fs::symlink_status(dir / name, error))) return std::string(name);
  std::vector<std::string> found = find_dos_spellings(dir, name);
  if (found.empty()) return std::nullopt;
  return found.front();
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

namespace {
std::atomic<FileStepHook> file_step_hook{nullptr};
}  // namespace

void set_file_step_hook(FileStepHook hook) { file_step_hook.store(hook); }

void file_step(FileStepKind kind, int number, const fs::path& target) {
  if (const FileStepHook hook = file_step_hook.load()) hook(kind, number, target);
}

}  // namespace platform
