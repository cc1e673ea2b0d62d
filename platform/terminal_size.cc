#include "platform/terminal_size.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>

#include "platform/interrupt.h"

namespace platform {
namespace {

volatile std::sig_atomic_t g_resized = 0;
int g_watches = 0;
struct sigaction g_previous {};

void on_resize(int) { g_resized = 1; }

}  // namespace

std::optional<TerminalSize> terminal_size(int fd) {
  winsize size{};
  if (isatty(fd) != 1 || ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  if (size.ws_row == 0 || size.ws_col == 0) return std::nullopt;
  return TerminalSize{size.ws_row, size.ws_col};
}

ResizeWatch::ResizeWatch() {
  if (g_watches++ > 0) return;
  g_resized = 0;
  struct sigaction action {};
  action.sa_handler = on_resize;
  sigemptyset(&action.sa_mask);
  // Reads and writes go on where a resize interrupts them; the waits for a key or a resize
  // (ppoll, sigsuspend) return at every signal all the same and look at the flag.
  action.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &action, &g_previous);
}

ResizeWatch::~ResizeWatch() {
  if (--g_watches > 0) return;
  sigaction(SIGWINCH, &g_previous, nullptr);
}

bool resizes_watched() { return g_watches > 0; }

bool resize_pending() { return g_resized != 0; }

bool take_resize() {
  if (g_resized == 0) return false;
  g_resized = 0;
  return true;
}

namespace {

// Waits for a resize or a stop signal, for at most `timeout` when one is given. The signals
// are blocked while the flags are checked and unblocked only inside the wait, so one that
// arrives just before the wait still ends it.
bool wait_for_resize_or_signal(std::optional<std::chrono::milliseconds> timeout) {
  const auto deadline =
      std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds{0});
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  bool timed_out = false;
  while (!resize_pending() && !interrupt_requested() && !timed_out) {
    sigset_t during = previous;
    for (int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigdelset(&during, s);
    if (!timeout) {
      sigsuspend(&during);
      continue;
    }
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                        static_cast<long>(left.count() % 1000000000)};
    timed_out = ppoll(nullptr, 0, &wait, &during) == 0;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  check_interrupt();
  return resize_pending();
}

}  // namespace

bool wait_for_resize() {
  if (!resizes_watched()) return false;
  return wait_for_resize_or_signal(std::nullopt);
}

bool wait_for_resize(std::chrono::milliseconds timeout) {
  if (!resizes_watched()) return false;
  return wait_for_resize_or_signal(timeout);
}

}  // namespace platform
