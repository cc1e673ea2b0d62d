#include "card_batch/raw_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_stop.h"
#include "platform/files.h"

namespace card_batch {
namespace {

constexpr std::size_t kBufferSize = 1 << 20;

class RawOutput : public platform::PrinterChannel {
 public:
  // Puts the stream in place. Throws platform::ErrorStop naming the target.
  virtual void commit() = 0;
  std::uint64_t bytes_written() const { return bytes_; }

 protected:
  std::uint64_t bytes_ = 0;
};

[[noreturn]] void fail(const std::string& target, int error) {
  throw platform::ErrorStop("cannot write " + target + ": " + std::strerror(error));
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

// The stream into a file replacement of platform/files, which buffers it.
class SinkChannel : public platform::PrinterChannel {
 public:
  explicit SinkChannel(platform::FileSink& sink) : sink_(sink) {}
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    sink_.write(bytes);
  }
  void flush() override {}
  std::uint64_t bytes_written() const { return bytes_; }

 private:
  platform::FileSink& sink_;
  std::uint64_t bytes_ = 0;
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
    throw platform::ErrorStop(path + " exists: give --force to replace it");
  }
}

std::uint64_t write_raw_stream(const std::string& target, bool force,
                               const std::function<void(platform::PrinterChannel&)>& produce) {
  std::unique_ptr<RawOutput> output;
  if (target == "-") {
    output = std::make_unique<DescriptorOutput>("standard output", 1, false);
  } else if (target[0] == '|') {
    try {
      output = std::make_unique<CommandOutput>(
          platform::open_printer(platform::PrinterDevice{"output", target}));
    } catch (const platform::ErrorStop& stop) {
      throw platform::ErrorStop(stop.what());
    }
  }
  if (output) {
    produce(*output);
    output->commit();
    return output->bytes_written();
  }
  // A file, a device or a FIFO: by the file rules of every program.
  check_output_path(target, force);
  std::uint64_t bytes = 0;
  platform::ReplaceOptions options;
  options.replace_existing = force;
  try {
    platform::replace_file(
        target,
        [&](platform::FileSink& sink) {
          SinkChannel channel(sink);
          produce(channel);
          bytes = channel.bytes_written();
        },
        options);
  } catch (const platform::FileError& error) {
    if (error.step() == platform::FileStep::kRefused) {
      throw platform::ErrorStop(target + " exists: give --force to replace it");
    }
    throw platform::ErrorStop("cannot write " + target + ": " + error.reason());
  }
  return bytes;
}

}  // namespace card_batch
