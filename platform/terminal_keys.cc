#include "platform/terminal_keys.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/interrupt.h"
#include "platform/terminal_size.h"

namespace platform {

TerminalKeys::TerminalKeys(int fd) : fd_(fd) {
  is_terminal_ = isatty(fd_) == 1;
  if (is_terminal_ && tcgetattr(fd_, &saved_) == 0) {
    termios raw = saved_;
    raw.c_iflag &= ~(IXON | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | PARMRK);
    raw.c_lflag &= ~(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;  // Ctrl-C stays SIGINT, the Ctrl-Break of this program
    raw.c_cflag |= CS8;
    // Ctrl-Z and Ctrl-\ are ordinary keys (bytes 26 and 28) as on the PC: stopping or
    // dumping the program would leave the terminal in raw mode.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    raw_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
  }
}

TerminalKeys::~TerminalKeys() { restore(); }

void TerminalKeys::drop_typed() {
  if (is_terminal_) tcflush(fd_, TCIFLUSH);
}

void TerminalKeys::restore() {
  if (raw_) {
    tcsetattr(fd_, TCSANOW, &saved_);
    raw_ = false;
  }
}

bool TerminalKeys::wait_readable(int timeout_ms) {
  // The signals are blocked while the flags are checked and unblocked only inside ppoll, so a
  // signal that arrives just before the wait still ends it.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGHUP);
  sigaddset(&blocked, SIGWINCH);
  for (;;) {
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    if (interrupt_requested()) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      check_interrupt();
    }
    if (on_resize_ && resize_pending()) {
      pthread_sigmask(SIG_SETMASK, &previous, nullptr);
      on_resize_();  // takes the resize
      continue;
    }
    sigset_t during = previous;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigdelset(&during, s);
    pollfd pfd{fd_, POLLIN, 0};
    timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
    int n = ppoll(&pfd, 1, timeout_ms < 0 ? nullptr : &timeout, &during);
    int err = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (n < 0 && err == EINTR) {
      check_interrupt();
      continue;  // a resize (handled above) or another signal: wait on
    }
    return n != 0;  // readable, hung up, or an error the read will report
  }
}

std::optional<dos::Key> TerminalKeys::next_key() {
  std::vector<dos::Key> keys;
  for (;;) {
    if (!ready_.empty()) {
      dos::Key key = std::move(ready_.front());
      ready_.pop_front();
      return key;
    }
    if (at_end_) return std::nullopt;
    int timeout_ms = decoder_.pending() ? static_cast<int>(kEscapeTimeout.count()) : -1;
    if (!wait_readable(timeout_ms)) {
      decoder_.flush(keys);  // input paused: a lone ESC is the Escape key
    } else {
      unsigned char buffer[256];
      ssize_t n = ::read(fd_, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        check_interrupt();
        continue;
      }
      if (n <= 0) {
        // End of input, or a descriptor that cannot be read (a hung-up terminal).
        at_end_ = true;
        decoder_.flush(keys);
      } else {
        for (ssize_t i = 0; i < n; ++i) decoder_.feed(buffer[i], keys);
      }
    }
    for (dos::Key& key : keys) ready_.push_back(std::move(key));
    keys.clear();
  }
}

}  // namespace platform
