#include "platform/terminal_size.h"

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

bool wait_for_resize() {
  if (!resizes_watched()) return false;
  // The signals are blocked while the flags are checked and unblocked only inside
  // sigsuspend, so one that arrives just before the wait still ends it.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  for (int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigaddset(&blocked, s);
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  while (!resize_pending() && !interrupt_requested()) {
    sigset_t during = previous;
    for (int s : {SIGWINCH, SIGINT, SIGTERM, SIGHUP}) sigdelset(&during, s);
    sigsuspend(&during);
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  check_interrupt();
  return true;
}

}  // namespace platform
