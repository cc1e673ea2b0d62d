#include "card_batch/raw_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_stop.h"
#include "platform/files.h"
#include "platform/piece_buffer.h"
#include "platform/piece_writer.h"
#include "platform/write_calls.h"

namespace card_batch {
namespace {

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

// A descriptor written in large pieces.
class DescriptorOutput : public RawOutput {
 public:
  DescriptorOutput(std::string target, int fd, bool owned)
      : target_(target), fd_(fd), owned_(owned) {}
  ~DescriptorOutput() override {
    if (owned_ && fd_ >= 0) ::close(fd_);
  }
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    pieces_.append(bytes, [this] { send(); });
  }
  void flush() override {
    while (!pieces_.empty()) send();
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
  void send() {
    for (;;) {
      const std::string_view piece = pieces_.bytes();
      if (piece.empty()) return;
      const ssize_t n = platform::write_to(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) fail(target_, errno);
      pieces_.drop(static_cast<std::size_t>(n));
    }
  }

  std::string target_;
  int fd_;
  bool owned_;
  platform::PieceBuffer pieces_;
};

// The stream into a file replacement of platform/files, in large pieces written on a thread of
// their own while the next cards are printed (the replacement copies none).
class SinkChannel : public platform::PrinterChannel {
 public:
  explicit SinkChannel(platform::FileSink& sink)
      : pieces_([&sink](std::string_view piece) { sink.write(piece); }) {}
  void write(std::string_view bytes) override {
    bytes_ += bytes.size();
    pieces_.write(bytes);
  }
  // Nobody reads the file before it is in place: its bytes wait for full pieces.
  void flush() override {}
  // Writes the rest and waits until every piece is written.
  void finish() { pieces_.finish(); }
  std::uint64_t bytes_written() const { return bytes_; }

 private:
  platform::PieceWriter pieces_;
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
          channel.finish();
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
