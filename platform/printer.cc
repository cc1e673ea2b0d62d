#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/error_stop.h"
#include "platform/interrupt.h"
#include "platform/piece_buffer.h"
#include "platform/piece_writer.h"
#include "platform/write_calls.h"

namespace platform {
namespace {

// The device's name with where it goes, for messages: "LPT1 (LPT1.PRN)".
std::string describe(const PrinterDevice& device) {
  return device.name + " (" + device.target + ")";
}

// "exit status 1" or "signal 9" for a command's wait status.
std::string status_text(int status) {
  return WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                           : "signal " + std::to_string(WTERMSIG(status));
}

// A printer file or device, or the standard input of a printer command. Bytes go out in pieces
// of 1 MiB (platform/piece_buffer.h), and before a wait for the user only where someone can see
// them come out. The screen is shown before a piece goes to a device, a FIFO or a command,
// since the write may wait for a slow printer.
class DevicePrinter : public PrinterChannel {
 public:
  DevicePrinter(PrinterDevice device, int fd, pid_t command, std::function<void()> before_send)
      : device_(std::move(device)),
        fd_(fd),
        command_(command),
        before_send_(std::move(before_send)) {
    struct stat st {};
    if (command_ <= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
      // A printer file: nobody sees its bytes come out, and no printer makes a write wait. The
      // pieces are written on a thread of their own, ending on the file's page boundaries
      // (it is appended to).
      file_writer_ =
          std::make_unique<PieceWriter>([this](std::string_view piece) { write_to_file(piece); },
                                        static_cast<std::uint64_t>(st.st_size));
    }
  }
  ~DevicePrinter() override {
    try {
      send_all();
    } catch (...) {
      // A destructor reports nothing; close() is where faults are reported.
    }
    file_writer_.reset();
    release(false);
  }

  void write(std::string_view bytes) override {
    if (fd_ < 0) return;
    if (file_writer_) {
      file_writer_->write(bytes);
    } else {
      pieces_.append(bytes, [this] { send_piece(); });
    }
  }

  void flush() override {
    check_command();
    send_all();
  }

  // A regular file's bytes wait for a full piece or the end: nobody watches it, and a disk
  // takes large writes best.
  void flush_before_wait() override {
    if (!file_writer_) flush();
  }

  std::string command() const override {
    return command_ > 0 ? device_.target.substr(1) : std::string();
  }

  void close() override {
    send_all();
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
    int status = release(true);
    if (command_status_failed(status)) {
      throw ErrorStop("Printer " + describe(device_) + " failed: " + status_text(status));
    }
  }

 private:
  static bool command_status_failed(int status) {
    return status != 0 && status != -1;  // -1: there was no command
  }

  void send_all() {
    if (fd_ >= 0 && file_writer_) file_writer_->finish();
    while (fd_ >= 0 && !pieces_.empty()) send_piece();
  }

  // On the writer thread: all of a piece to the printer file.
  void write_to_file(std::string_view piece) {
    while (!piece.empty()) {
      const ssize_t n = write_to(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        throw ErrorStop("Cannot write to printer " + describe(device_) + ": " +
                        std::strerror(errno));
      }
      piece.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Writes out the piece, all of it, however the device takes it, after the before-send hook
  // (the write may block on a slow printer). A signal stops the writing (what is left stays
  // buffered); a write error drops the buffer and every later byte, since the device is gone,
  // and is reported once.
  void send_piece() {
    if (fd_ < 0 || pieces_.bytes().empty()) return;
    if (before_send_) before_send_();
    while (fd_ >= 0 && !pieces_.bytes().empty()) {
      check_interrupt();
      const std::string_view piece = pieces_.bytes();
      ssize_t n = write_to(fd_, piece.data(), piece.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        int err = errno;
        pieces_.clear();
        // A command that stopped reading has ended or is about to: it is waited for, so that
        // a failure is reported as the command's status, not as the broken pipe.
        const int status = release(true);
        if (err == EPIPE && command_status_failed(status)) {
          throw ErrorStop("Printer " + describe(device_) + " failed: " + status_text(status));
        }
        throw ErrorStop("Cannot write to printer " + describe(device_) + ": " + std::strerror(err));
      }
      pieces_.drop(static_cast<std::size_t>(n));
    }
  }

  // A command that has already ended with a failure is reported now, when it happens, not
  // when the user quits.
  void check_command() {
    if (command_ <= 0) return;
    int status = 0;
    if (waitpid(command_, &status, WNOHANG) != command_) return;
    command_ = -1;
    // One that ended well but early: what is still sent gives "Broken pipe".
    if (status == 0) return;
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    pieces_.clear();
    if (status != 0) {
      throw ErrorStop("Printer " + describe(device_) + " failed: " + status_text(status));
    }
  }

  // Ends the command at once: its whole process group (the shell and what it started).
  void kill_command() {
    killpg(command_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 50; ++i) {  // up to half a second to end on its own terms
      if (waitpid(command_, &status, WNOHANG) == command_) {
        command_ = -1;
        return;
      }
      const timespec pause{0, 10 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
    killpg(command_, SIGKILL);
    while (waitpid(command_, &status, 0) < 0 && errno == EINTR) {
    }
    command_ = -1;
  }

  // Closes the descriptor and waits for the command; its wait status, or -1 without one. The
  // pipe is closed, so the command sees the end of its input and finishes. A signal while
  // waiting ends the command's process group and, when `may_throw`, throws Interrupted.
  int release(bool may_throw) {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
    int status = -1;
    if (command_ > 0) {
      for (;;) {
        if (interrupt_requested()) {
          const int signal_number = interrupt_signal();
          kill_command();
          if (may_throw) throw Interrupted(signal_number);
          return -1;
        }
        if (waitpid(command_, &status, 0) == command_) break;
        if (errno != EINTR) {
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
  std::function<void()> before_send_;
  // A device, a FIFO or a command: someone sees the bytes come out, and a write may wait on the
  // printer.
  PieceBuffer pieces_;
  std::unique_ptr<PieceWriter> file_writer_;  // a printer file instead
};

// Words the shell runs itself; a command that begins with one is not looked up on PATH.
bool shell_word(std::string_view word) {
  static constexpr std::array<std::string_view, 32> kWords = {
      "!",      "{",     "(",       ":",        ".",      "[",     "alias", "break",
      "case",   "cd",    "command", "continue", "echo",   "eval",  "exec",  "exit",
      "export", "false", "for",     "if",       "printf", "read",  "set",   "shift",
      "test",   "times", "trap",    "true",     "ulimit", "umask", "until", "while"};
  for (std::string_view w : kWords) {
    if (w == word) return true;
  }
  return false;
}

// Whether `path` is a file this process may run.
bool runnable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> missing_command(std::string_view command) {
  const std::size_t start = command.find_first_not_of(" \t");
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t end = command.find_first_of(" \t", start);
  const std::string word(command.substr(start, end == std::string_view::npos ? end : end - start));
  // Shell syntax (quotes, variables, redirections, an assignment) is left to the shell.
  if (word.find_first_of("\"'\\$`=<>|&;()*?[~") != std::string::npos || shell_word(word)) {
    return std::nullopt;
  }
  if (word.find('/') != std::string::npos) {
    return runnable(word) ? std::nullopt : std::optional<std::string>(word);
  }
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  for (;;) {
    const std::size_t colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    if (dir.empty()) dir = ".";
    if (runnable(dir + "/" + word)) return std::nullopt;
    if (colon == std::string_view::npos) break;
    dirs.remove_prefix(colon + 1);
  }
  return word;
}

namespace {

std::unique_ptr<PrinterChannel> start_command(const PrinterDevice& device,
                                              const std::string& command,
                                              std::function<void()> before_send) {
  if (command.find_first_not_of(" \t") == std::string::npos) {
    throw ErrorStop("Printer " + device.name + " has an empty command");
  }
  // A command that is not there is found out now, before the menu, not when the user quits.
  if (const std::optional<std::string> missing = missing_command(command)) {
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + *missing +
                    ": command not found");
  }
  // A command that ends before it has read everything must give a write error (EPIPE), not
  // end the program.
  ignore_broken_pipes();
  int pipe_fds[2];
  int exec_fds[2];  // the child's exec failure, as its errno; closed by a successful exec
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + std::strerror(errno));
  }
  if (pipe2(exec_fds, O_CLOEXEC) != 0) {
    const int err = errno;
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + std::strerror(err));
  }
  pid_t pid = fork();
  if (pid < 0) {
    int err = errno;
    for (int fd : {pipe_fds[0], pipe_fds[1], exec_fds[0], exec_fds[1]}) ::close(fd);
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
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    signal(SIGHUP, SIG_DFL);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    const int err = errno;
    (void)!::write(exec_fds[1], &err, sizeof err);
    _exit(127);
  }
  // Set here too, so the group exists before anything is sent to it.
  setpgid(pid, pid);
  ::close(pipe_fds[0]);
  ::close(exec_fds[1]);
  int exec_error = 0;
  ssize_t n;
  while ((n = ::read(exec_fds[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  ::close(exec_fds[0]);
  if (n == static_cast<ssize_t>(sizeof exec_error)) {
    ::close(pipe_fds[1]);
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    throw ErrorStop("Cannot start printer " + describe(device) + ": " + std::strerror(exec_error));
  }
  return std::make_unique<DevicePrinter>(device, pipe_fds[1], pid, std::move(before_send));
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

std::unique_ptr<PrinterChannel> open_printer(const PrinterDevice& device,
                                             std::function<void()> before_send) {
  if (!device.target.empty() && device.target[0] == '|') {
    return start_command(device, device.target.substr(1), std::move(before_send));
  }
  int fd;
  // A FIFO waits here for its reader; a signal ends the wait as it ends the program.
  while ((fd = ::open(device.target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) <
             0 &&
         errno == EINTR) {
    check_interrupt();
  }
  if (fd < 0) {
    throw ErrorStop("Cannot open printer " + describe(device) + ": " + std::strerror(errno));
  }
  return std::make_unique<DevicePrinter>(device, fd, -1, std::move(before_send));
}

}  // namespace platform

namespace platform {

bool printer_waits_for_reader(const PrinterDevice& device) {
  if (device.target.empty() || device.target[0] == '|') return false;
  struct stat st {};
  if (::stat(device.target.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return false;
  const int fd = ::open(device.target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == ENXIO;
}

}  // namespace platform
