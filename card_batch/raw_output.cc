#include "card_batch/raw_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "card_batch/batch_error.h"
#include "platform/error_stop.h"

namespace card_batch {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

class RawOutput : public platform::PrinterChannel {
 public:
  // Puts the stream in place. Throws BatchError naming the target.
  virtual void commit() = 0;
  std::uint64_t bytes_written() const { return bytes_; }

 protected:
  std::uint64_t bytes_ = 0;
};

[[noreturn]] void fail(const std::string& target, int error) {
  throw BatchError("cannot write " + target + ": " + std::strerror(error));
}

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A descriptor written through a large buffer.
class DescriptorOutput : public RawOutput {
 public:
  DescriptorOutput(std::string target, int fd, bool owned)
      : target_(target), fd_(fd), owned_(owned) {
    buffer_.reserve(kBufferSize);
  }
  ~DescriptorOutput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferSize) flush();
  }
  void flush() override {
    std::string_view rest = buffer_;
    while (!rest.empty()) {
      const ssize_t n = ::write(fd_, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(target_, errno);
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    buffer_.clear();
  }
  void commit() override {
    flush();
    if (owned_) {
      const int result = ::close(fd_);
      fd_ = -1;
      if (result != 0 && errno != EINTR) fail(target_, errno);
    }
  }

 protected:
  std::string target_;
  int fd_;
  bool owned_;
  std::string buffer_;
};

// A regular file: a temporary file beside it until commit().
class ReplacedFile : public DescriptorOutput {
 public:
  ReplacedFile(std::string target, int fd, std::string temporary, bool force, mode_t mode)
      : DescriptorOutput(std::move(target), fd, true),
        temporary_(std::move(temporary)),
        force_(force),
        mode_(mode) {}
  ~ReplacedFile() override {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  void commit() override {
    flush();
    int error = ::fchmod(fd_, mode_) != 0 ? errno : 0;
    if (error == 0 && ::fsync(fd_) != 0) error = errno;
    if (::close(fd_) != 0 && error == 0 && errno != EINTR) error = errno;
    fd_ = -1;
    if (error == 0) {
      // Without --force a file that appeared meanwhile is not replaced either.
      const unsigned flags = force_ ? 0 : RENAME_NOREPLACE;
      if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), flags) != 0) {
        error = errno;
      }
    }
    if (error != 0) fail(target_, error);
    temporary_.clear();
  }

 private:
  std::string temporary_;
  bool force_;
  mode_t mode_;
};

// A printer command, through the printer channel of zeb.
class CommandOutput : public RawOutput {
 public:
  CommandOutput(std::unique_ptr<platform::PrinterChannel> channel) : channel_(std::move(channel)) {}
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    channel_->write(bytes);
  }
  void flush() override { channel_->flush(); }
  void commit() override { channel_->close(); }

 private:
  std::unique_ptr<platform::PrinterChannel> channel_;
};

}  // namespace

void check_output_path(const std::string& path, bool force) {
  if (path == "-" || path[0] == '|') return;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) fail(path, EISDIR);
  if (S_ISREG(st.st_mode) && !force) {
    throw BatchError(path + " exists: give --force to replace it");
  }
}

namespace {

std::unique_ptr<RawOutput> open_output(const std::string& target, bool force) {
  if (target == "-") return std::make_unique<DescriptorOutput>("standard output", 1, false);
  if (target[0] == '|') {
    try {
      return std::make_unique<CommandOutput>(
          platform::open_printer(platform::PrinterDevice{"output", target}));
    } catch (const platform::ErrorStop& stop) {
      throw BatchError(stop.what());
    }
  }
  check_output_path(target, force);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail(target, errno);
    return std::make_unique<DescriptorOutput>(target, fd, true);
  }
  const std::filesystem::path path(target);
  std::string temporary =
      (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) fail(target, errno);
  return std::make_unique<ReplacedFile>(target, fd, temporary, force,
                                        exists ? (st.st_mode & 07777) : new_file_mode());
}

}  // namespace

std::uint64_t write_raw_stream(const std::string& target, bool force,
                               const std::function<void(platform::PrinterChannel&)>& produce) {
  std::unique_ptr<RawOutput> output = open_output(target, force);
  produce(*output);
  output->commit();
  return output->bytes_written();
}

}  // namespace card_batch
