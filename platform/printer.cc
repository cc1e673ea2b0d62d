#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/error_stop.h"
#include "platform/terminal_program.h"

namespace platform {
namespace {

// Large writes: a printer file or pipe takes a whole range of cards in few system calls. The
// buffer is flushed before every wait for the keyboard, so a prompt never waits on it.
constexpr std::size_t kBufferSize = 1024 * 1024;

// The device's name with where it goes, for messages: "LPT1 (LPT1.PRN)".
std::string describe(const PrinterDevice& device) {
  return device.name + " (" + device.target + ")";
}

// A printer file or device, or the standard input of a printer command.
class DevicePrinter : public PrinterChannel {
 public:
  DevicePrinter(PrinterDevice device, int fd, pid_t command)
      : device_(std::move(device)), fd_(fd), command_(command) {
    buffer_.reserve(kBufferSize);
  }
  ~DevicePrinter() override {
    try {
      send_buffer();
    } catch (...) {
      // A destructor reports nothing; close() is where faults are reported.
    }
    release();
  }

  void write(std::string_view bytes) override {
    if (fd_ < 0) return;
    buffer_.append(bytes);
    if (buffer_.size() >= kBufferSize) send_buffer();
  }

  void flush() override { send_buffer(); }

  void close() override {
    send_buffer();
    if (fd_ >= 0 && command_ <= 0) {
      // A file or device: its close is the last place a write error (NFS, a USB printer
      // unplugged) can show.
      int result = ::close(fd_);
      int err = errno;
      fd_ = -1;
      if (result != 0 && err != EINTR) {
        throw ErrorStop("Cannot write to printer " + describe(device_) + ": " + std::strerror(err));
      }
    }
    int status = release();
    if (command_status_failed(status)) {
      std::string reason = WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                                             : "signal " + std::to_string(WTERMSIG(status));
      throw ErrorStop("Printer " + describe(device_) + " failed: " + reason);
    }
  }

 private:
  static bool command_status_failed(int status) {
    return status != 0 && status != -1;  // -1: there was no command
  }

  // Writes out the buffer, all of it, however the device takes it. A signal stops the
  // writing (what is left stays buffered); a write error drops the buffer and every later
  // byte, since the device is gone, and is reported once.
  void send_buffer() {
    std::size_t done = 0;
    try {
      while (fd_ >= 0 && done < buffer_.size()) {
        check_interrupt();
        ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
          int err = errno;
          buffer_.clear();
          done = 0;
          release();
          throw ErrorStop("Cannot write to printer " + describe(device_) + ": " +
                          std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
      }
    } catch (...) {
      buffer_.erase(0, done);
      throw;
    }
    buffer_.erase(0, done);
  }

  // Closes the descriptor and waits for the command; its wait status, or -1 without one.
  int release() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    int status = -1;
    if (command_ > 0) {
      // The pipe is closed, so the command sees the end of its input and finishes. A signal
      // (a second Ctrl-C) gives up waiting for one that hangs.
      while (waitpid(command_, &status, 0) < 0) {
        if (errno != EINTR || interrupt_requested()) {
          status = -1;
          break;
        }
      }
      command_ = -1;
    }
    return status;
  }

  PrinterDevice device_;
  int fd_;
  pid_t command_;
  std::string buffer_;
};

std::unique_ptr<PrinterChannel> start_command(const PrinterDevice& device,
                                              const std::string& command) {
  if (command.find_first_not_of(" \t") == std::string::npos) {
    throw ErrorStop("Printer " + device.name + " has an empty command");
  }
  // A command that ends before it has read everything must give a write error (EPIPE), not
  // end the program.
  signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + std::strerror(errno));
  }
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + std::strerror(err));
  }
  if (pid == 0) {
    // The command reads the bytes on its standard input; its own output ("request id is
    // ...") would scribble over the program's screen, so it goes to /dev/null. Its error
    // messages stay visible.
    // A process group of its own: Ctrl-C or a hang-up on the program's terminal stops the
    // program, which still sends the command what it had produced; the print job is not
    // killed halfway.
    setpgid(0, 0);
    dup2(pipe_fds[0], STDIN_FILENO);
    int null_fd = ::open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, STDOUT_FILENO);
    signal(SIGPIPE, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ::close(pipe_fds[0]);
  return std::make_unique<DevicePrinter>(device, pipe_fds[1], pid);
}

}  // namespace

PrinterDevice printer_device_for_port(std::string_view port) {
  if (port.size() != 1 || port[0] < '1' || port[0] > '9') {
    throw ErrorStop("Printer port " + std::string(port) + " has no device (use 1 to 9)");
  }
  PrinterDevice device;
  device.name = "LPT" + std::string(port);
  std::string variable = "ZEB_" + device.name;
  const char* value = std::getenv(variable.c_str());
  device.target = value && *value ? value : device.name + ".PRN";
  return device;
}

std::unique_ptr<PrinterChannel> open_printer(const PrinterDevice& device) {
  if (!device.target.empty() && device.target[0] == '|') {
    return start_command(device, device.target.substr(1));
  }
  int fd = ::open(device.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    throw ErrorStop("Cannot open printer " + describe(device) + ": " + std::strerror(errno));
  }
  return std::make_unique<DevicePrinter>(device, fd, -1);
}

}  // namespace platform
