#pragma once
// Runs a piece of a program in a child process that pauses, or is killed, at one step of a
// file replacement (platform/file_step_hook.h): the races and the stops of the tests of one
// writer per database and of the replacement journal.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/file_step_hook.h"

namespace test_support {

// The exit status of a child: its exit code, or 128 + the signal that ended it.
inline int child_status(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

// The step a child stops at, and how.
struct StepTarget {
  platform::FileStepKind kind = platform::FileStepKind::kRename;
  int number = 1;
};

namespace file_step_control {
inline StepTarget target;
inline int paused_fd = -1;  // the child says it has paused
inline int resume_fd = -1;  // and waits for the word to go on
inline void pause_hook(platform::FileStepKind kind, int number, const std::filesystem::path&) {
  if (kind != target.kind || number != target.number) return;
  (void)!::write(paused_fd, "p", 1);
  char go = 0;
  (void)!::read(resume_fd, &go, 1);
}
inline void kill_hook(platform::FileStepKind kind, int number, const std::filesystem::path&) {
  if (kind == target.kind && number == target.number) ::kill(::getpid(), SIGKILL);
}
}  // namespace file_step_control

// Starts `body` in a child; its return value is the child's exit status.
inline pid_t start_child(const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) _exit(body());
  return child;
}

// Waits for a child; its status as child_status gives it.
inline int wait_child(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return child_status(status);
}

// True when the child has not ended after `time`.
inline bool still_running_after(pid_t child, std::chrono::milliseconds time) {
  std::this_thread::sleep_for(time);
  int status = 0;
  return ::waitpid(child, &status, WNOHANG) == 0;
}

// A child that runs `body` and pauses at `step` until resume().
class PausedChild {
 public:
  PausedChild(StepTarget step, const std::function<int()>& body) {
    int paused[2], resume[2];
    if (::pipe(paused) != 0 || ::pipe(resume) != 0) return;
    pid_ = start_child([&] {
      ::close(paused[0]);
      ::close(resume[1]);
      file_step_control::target = step;
      file_step_control::paused_fd = paused[1];
      file_step_control::resume_fd = resume[0];
      platform::set_file_step_hook(file_step_control::pause_hook);
      return body();
    });
    ::close(paused[1]);
    ::close(resume[0]);
    paused_ = paused[0];
    resume_ = resume[1];
  }
  ~PausedChild() {
    resume();
    if (pid_ > 0) wait();
    if (paused_ >= 0) ::close(paused_);
  }
  PausedChild(const PausedChild&) = delete;
  PausedChild& operator=(const PausedChild&) = delete;

  // True once the child stands at its step (false when it ended without reaching it).
  bool wait_until_paused(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    pollfd fd{paused_, POLLIN, 0};
    char p = 0;
    return ::poll(&fd, 1, static_cast<int>(limit.count())) == 1 && ::read(paused_, &p, 1) == 1;
  }
  void resume() {
    if (resume_ < 0) return;
    (void)!::write(resume_, "g", 1);
    ::close(resume_);
    resume_ = -1;
  }
  int wait() {
    const int status = wait_child(pid_);
    pid_ = -1;
    return status;
  }
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int paused_ = -1;
  int resume_ = -1;
};

// Runs `body` in a child that is killed (SIGKILL) at `step`; the child's status (137 when the
// step was reached).
inline int run_killed_at(StepTarget step, const std::function<int()>& body) {
  return wait_child(start_child([&] {
    file_step_control::target = step;
    platform::set_file_step_hook(file_step_control::kill_hook);
    return body();
  }));
}

}  // namespace test_support
