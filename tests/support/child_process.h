#pragma once
// Runs one of the real programs as a child process with the signal handling and limits a test
// sets, as a user's shell would start it: stop signals at their default action unless the
// test ignores SIGHUP (as nohup does), SIGPIPE and SIGXFSZ at their default action (so a
// program that does not handle them dies as it would for the user), a file-size limit if
// asked. Standard input is a pipe the test writes to; standard output and error go to files
// of their own, read back at the end.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

extern char** environ;

namespace test_support {

struct ChildOptions {
  std::vector<std::string> arguments;      // the program first
  std::filesystem::path directory;         // its working directory
  std::filesystem::path output_directory;  // where its stdout and stderr files go
  bool ignore_hangup = false;              // SIGHUP ignored, as under nohup
  std::optional<rlim_t> file_size_limit;   // RLIMIT_FSIZE in bytes
};

struct ChildOutcome {
  bool exited = false;
  int code = -1;    // the exit status when exited
  int signal = 0;   // the signal that ended it otherwise
  std::string out;  // standard output
  std::string err;  // standard error
  // The status as the shell reports it: the exit status, or 128 + the signal.
  int shell_status() const { return exited ? code : 128 + signal; }
};

class ChildProcess {
 public:
  explicit ChildProcess(const ChildOptions& options)
      : out_path_(options.output_directory / "child.stdout"),
        err_path_(options.output_directory / "child.stderr") {
    std::vector<std::string> args = options.arguments;
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int out = ::open(out_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) throw std::runtime_error("cannot open the output files");
    const std::string directory = options.directory.string();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      // Child: only async-signal-safe calls from here on.
      for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGWINCH}) ::signal(s, SIG_DFL);
      if (options.ignore_hangup) ::signal(SIGHUP, SIG_IGN);
      sigset_t none;
      sigemptyset(&none);
      ::sigprocmask(SIG_SETMASK, &none, nullptr);
      if (options.file_size_limit) {
        const rlimit limit{*options.file_size_limit, *options.file_size_limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      ::dup2(input[0], STDIN_FILENO);
      ::dup2(out, STDOUT_FILENO);
      ::dup2(err, STDERR_FILENO);
      if (::chdir(directory.c_str()) != 0) ::_exit(126);
      ::execve(argv[0], argv.data(), environ);
      ::_exit(127);
    }
    ::close(input[0]);
    ::close(out);
    ::close(err);
    input_fd_ = input[1];
  }
  ~ChildProcess() {
    close_input();
    if (pid_ > 0 && !outcome_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Sends bytes to the program's standard input; false when it no longer reads them.
  bool write_input(std::string_view bytes) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that has ended must not end the test
    while (!bytes.empty()) {
      const ssize_t n = ::write(input_fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  void close_input() {
    if (input_fd_ >= 0) ::close(input_fd_);
    input_fd_ = -1;
  }
  void send_signal(int signal_number) { ::kill(pid_, signal_number); }

  // Waits for the end (killing the program after `timeout`) and reads its output.
  ChildOutcome wait(std::chrono::milliseconds timeout = std::chrono::milliseconds(20000)) {
    close_input();
    if (!outcome_) {
      const auto deadline = std::chrono::steady_clock::now() + timeout;
      int status = 0;
      while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
          ::kill(pid_, SIGKILL);
          ::waitpid(pid_, &status, 0);
          break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ChildOutcome outcome;
      outcome.exited = WIFEXITED(status);
      outcome.code = outcome.exited ? WEXITSTATUS(status) : -1;
      outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
      outcome.out = read_file(out_path_);
      outcome.err = read_file(err_path_);
      outcome_ = outcome;
    }
    return *outcome_;
  }

 private:
  std::filesystem::path out_path_, err_path_;
  pid_t pid_ = -1;
  int input_fd_ = -1;
  std::optional<ChildOutcome> outcome_;
};

// Runs a program to its end with empty standard input.
inline ChildOutcome run_child(const ChildOptions& options) { return ChildProcess(options).wait(); }

}  // namespace test_support
