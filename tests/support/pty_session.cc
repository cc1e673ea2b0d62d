/*
 * Runs a program on a pseudo-terminal and keeps the screen it draws, so that a test can type, wait
 * and look. The constructor starts the child and a libvterm terminal of the same size; pump() then
 * reads the program's output and feed() passes it to libvterm, whose cells the text, colour and
 * cursor readers use. There is no background reader: the screen moves on while a method that pumps
 * is running, so a test waits before it looks. wait_until() is the loop under the waits for text,
 * rows and the cursor, and reap() records how the program ended.
 */
#include "tests/support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "dos/cp437.h"

extern char** environ;

namespace e2e {
namespace {

using Clock = std::chrono::steady_clock;

std::string utf8(std::uint32_t code_point) {
  std::string out;
  dos::append_utf8(out, static_cast<char32_t>(code_point));
  return out;
}

// The default test comes first because libvterm marks a default colour with a flag beside its RGB
// or indexed type; tested later, it would pass for an ordinary colour. `foreground` picks which of
// the two flags counts.
Colour colour_of(const VTermColor& c, bool foreground) {
  Colour out;
  if ((foreground && VTERM_COLOR_IS_DEFAULT_FG(&c)) ||
      (!foreground && VTERM_COLOR_IS_DEFAULT_BG(&c))) {
    out.kind = Colour::Kind::kDefault;
  } else if (VTERM_COLOR_IS_INDEXED(&c)) {
    out.kind = Colour::Kind::kIndexed;
    out.index = c.indexed.idx;
  } else {
    out.kind = Colour::Kind::kRgb;
    out.red = c.rgb.red;
    out.green = c.rgb.green;
    out.blue = c.rgb.blue;
  }
  return out;
}

// Writes all of `bytes` to `fd`, giving up at `deadline`; `while_blocked` runs when the fd is
// full (the terminal's output must keep draining or the program never reads its input).
bool write_all(int fd, std::string_view bytes, Clock::time_point deadline,
               const std::function<void()>& while_blocked) {
  // A short write only removes what was taken and goes round again. The deadline is looked at only
  // when the descriptor is full, and progress does not extend it.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (Clock::now() > deadline) return false;
      while_blocked();
      continue;
    }
    return false;
  }
  return true;
}

// Adds the flag to those already set instead of replacing them.
void set_nonblocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

// Bold stands for the bright half of the 16 colours: bold with index 3 gives 11, while an index of
// 8 or more stays as it is. Default and RGB colours give -1, which matches no palette index.
int Cell::foreground_index() const {
  if (foreground.kind != Colour::Kind::kIndexed) return -1;
  if (bold && foreground.index < 8) return foreground.index + 8;
  return foreground.index;
}

int Cell::background_index() const {
  return background.kind == Colour::Kind::kIndexed ? background.index : -1;
}

// A reversed cell shows its two colours swapped, so it does not count even when the stored indexes
// match.
bool Cell::is_bright_yellow_on_blue() const {
  return !reverse && foreground_index() == colour::kBrightYellow &&
         background_index() == colour::kBlue;
}

std::string ExitStatus::describe() const {
  if (exited) return "exit status " + std::to_string(code);
  return "killed by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
}

PtySession::PtySession(const std::filesystem::path& program, const LaunchOptions& options) {
  // Writing to the input pipe of a program that has ended must fail, not kill the test.
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<std::string> env_strings;
  std::map<std::string, std::string> overrides = options.environment;
  // emplace leaves a TERM that the test has set alone.
  overrides.emplace("TERM", "xterm");  // unless the test names another terminal
  for (char** e = environ; *e; ++e) {
    std::string_view entry(*e);
    std::string name(entry.substr(0, entry.find('=')));
    // An inherited variable that is overridden is left out here so that it does not appear twice.
    // LINES and COLUMNS are dropped because curses programs may believe them over the terminal's
    // real size, also after resize().
    if (overrides.count(name) || name == "LINES" || name == "COLUMNS") continue;
    env_strings.emplace_back(entry);
  }
  for (const auto& [name, value] : overrides) env_strings.push_back(name + "=" + value);

  std::vector<std::string> arg_strings{program.string()};
  arg_strings.insert(arg_strings.end(), options.arguments.begin(), options.arguments.end());
  // The pointers are taken once the string vectors are full, since growing a vector can move its
  // strings. All of this is done before the fork because the child may not allocate memory.
  std::vector<char*> argv, envp;
  for (auto& s : arg_strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  const std::string directory = options.working_directory.string();

  // Close-on-exec matters for the write end: a copy left open in the program would keep it from
  // seeing end of file after close_input(). The copy that dup2 puts on standard input does not
  // inherit the flag.
  int stdin_pipe[2] = {-1, -1};
  if (options.stdin_from_pipe && ::pipe2(stdin_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }

  rows_ = options.rows;
  columns_ = options.columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The child leads a new session with this terminal as its standard streams, so its process group
  // has the number pid_; the destructor relies on that to kill the whole group.
  pid_ = ::forkpty(&master_fd_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty: " + std::string(std::strerror(errno)));
  if (pid_ == 0) {
    // Child: only async-signal-safe calls from here on. The program starts as from a shell:
    // SIGPIPE at its default action (this process ignores it).
    ::signal(SIGPIPE, SIG_DFL);
    // Only standard input moves to the pipe; output and errors stay on the terminal, so the two
    // messages below show up in screen_dump().
    if (stdin_pipe[0] >= 0) ::dup2(stdin_pipe[0], STDIN_FILENO);
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) {
      static const char kMessage[] = "pty_session: cannot change directory\r\n";
      (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
      ::_exit(126);
    }
    ::execve(argv[0], argv.data(), envp.data());
    static const char kMessage[] = "pty_session: cannot run the program\r\n";
    (void)!::write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    ::_exit(127);
  }
  // With the read end closed here, writing after the program has gone fails with EPIPE instead of
  // filling a pipe that nobody empties.
  if (stdin_pipe[0] >= 0) {
    ::close(stdin_pipe[0]);
    input_pipe_fd_ = stdin_pipe[1];
    set_nonblocking(input_pipe_fd_);
  }
  ::fcntl(master_fd_, F_SETFD, FD_CLOEXEC);
  // pump() reads until there is nothing left, which on a blocking descriptor would hang.
  set_nonblocking(master_fd_);

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  // Answers to terminal queries (cursor position reports...) go back to the program.
  vterm_output_set_callback(
      vterm_,
      [](const char* bytes, std::size_t length, void* user) {
        // This runs while libvterm is parsing a chunk from feed(), so it does not pump: that would
        // enter the parser again halfway. A full terminal is retried for up to 100 ms instead.
        auto* self = static_cast<PtySession*>(user);
        if (self->master_fd_ >= 0 && !self->master_closed_) {
          write_all(self->master_fd_, std::string_view(bytes, length),
                    Clock::now() + std::chrono::milliseconds(100), [] {});
        }
      },
      this);
  // The screen belongs to vterm_ and goes with it, so the destructor frees only vterm_.
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_reset(screen_, 1);
}

// Signals go out only while no exit status is known; once the child is reaped, its number may
// belong to another process. The blocking reap afterwards leaves no zombie.
PtySession::~PtySession() {
  if (pid_ > 0 && !exit_status_) {
    ::kill(-pid_, SIGKILL);  // the program's session and anything it started
    ::kill(pid_, SIGKILL);
    reap(true);
  }
  if (input_pipe_fd_ >= 0) ::close(input_pipe_fd_);
  if (master_fd_ >= 0) ::close(master_fd_);
  if (vterm_) vterm_free(vterm_);
}

// Keeps the raw bytes as well as the screen they produce.
void PtySession::feed(const char* bytes, std::size_t length) {
  output_.append(bytes, length);
  vterm_input_write(vterm_, bytes, length);
}

// Can be called at any time: it does nothing once the status is known, and without `block` it
// returns at once when the program still runs.
void PtySession::reap(bool block) {
  if (exit_status_ || pid_ <= 0) return;
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (r < 0 && errno == EINTR);
  // 0 means still running and -1 an error; both leave the status unset.
  if (r != pid_) return;
  ExitStatus s;
  if (WIFEXITED(status)) {
    s.exited = true;
    s.code = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    s.signal = WTERMSIG(status);
  }
  exit_status_ = s;
}

// Waits up to `timeout` for the first output, then takes everything that is ready. False means the
// terminal is closed for good; a wait that brings nothing still returns true.
bool PtySession::pump(std::chrono::milliseconds timeout) {
  if (master_closed_) return false;
  pollfd p{master_fd_, POLLIN, 0};
  int ready = ::poll(&p, 1, static_cast<int>(timeout.count()));
  if (ready <= 0) return true;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(master_fd_, buffer, sizeof buffer);
    if (n > 0) {
      feed(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    // EIO (or end of file): every holder of the terminal's other side has closed it.
    master_closed_ = true;
    return false;
  }
}

// The time is fixed at the start and output does not extend it; a closed terminal ends it early.
void PtySession::settle(std::chrono::milliseconds quiet) {
  auto deadline = Clock::now() + quiet;
  while (Clock::now() < deadline &&
         pump(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()))) {
  }
  reap(false);
}

// Rows and columns count from 1, and `length` counts cells, cut off at the right edge: column 79
// with length 5 on an 80-column screen reads two cells. A row off the screen gives an empty
// string.
std::string PtySession::text_at(int row, int column, int length) const {
  std::string out;
  if (row < 1 || row > rows_) return out;
  for (int c = column; c < column + length && c <= columns_; ++c) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
    if (cell.chars[0] == static_cast<std::uint32_t>(-1)) continue;  // right half of a wide char
    // A cell never written to reads as a space, so later text keeps its column.
    if (cell.chars[0] == 0) {
      out += ' ';
      continue;
    }
    // A cell can hold a base character followed by combining marks.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i) out += utf8(cell.chars[i]);
  }
  return out;
}

std::string PtySession::row_text(int row) const {
  std::string text = text_at(row, 1, columns_);
  // On a blank row the search gives npos, and npos + 1 is 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

Cell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  Cell out;
  out.text = text_at(row, column, 1);
  out.foreground = colour_of(raw.fg, true);
  out.background = colour_of(raw.bg, false);
  out.bold = raw.attrs.bold;
  out.reverse = raw.attrs.reverse;
  return out;
}

TerminalModes PtySession::terminal_modes() const {
  termios t{};
  TerminalModes modes;
  // On Linux the master side reports the settings of the program's side of the terminal.
  if (::tcgetattr(master_fd_, &t) != 0) {
    ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
    return modes;
  }
  modes.canonical = (t.c_lflag & ICANON) != 0;
  modes.echo = (t.c_lflag & ECHO) != 0;
  modes.signals = (t.c_lflag & ISIG) != 0;
  return modes;
}

// libvterm counts from 0, the tests from 1.
CursorPosition PtySession::cursor() const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &pos);
  return CursorPosition{pos.row + 1, pos.col + 1};
}

// Shows what has been fed so far without pumping, so it can be called from const methods and
// failure messages.
std::string PtySession::screen_dump() const {
  std::ostringstream out;
  out << "screen (cursor at row " << cursor().row << ", column " << cursor().column << "; "
      << (exit_status_ ? exit_status_->describe() : std::string("still running")) << "):\n";
  out << "   +" << std::string(columns_, '-') << "+\n";
  for (int r = 1; r <= rows_; ++r) {
    out << (r < 10 ? " " : "") << r << " |" << text_at(r, 1, columns_) << "|\n";
  }
  out << "   +" << std::string(columns_, '-') << "+\n";
  return out.str();
}

testing::AssertionResult PtySession::failure(std::string_view what) const {
  return testing::AssertionFailure() << what << "\n" << screen_dump();
}

void PtySession::type(std::string_view bytes) {
  // Keys go to the pipe when there is one, otherwise to the terminal as from a keyboard.
  int fd = input_pipe_fd_ >= 0 ? input_pipe_fd_ : master_fd_;
  if (fd < 0 || (fd == master_fd_ && master_closed_)) {
    ADD_FAILURE() << "cannot type: the input is closed\n" << screen_dump();
    return;
  }
  bool ok = write_all(fd, bytes, Clock::now() + kDefaultTimeout,
                      [this] { pump(std::chrono::milliseconds(10)); });
  // A program that ended before taking all its input is no failure here; a later wait reports it.
  if (!ok && running()) {
    ADD_FAILURE() << "the program does not take its input\n" << screen_dump();
  }
  // Takes only output that is already there. The reaction to the keys may come later, so the test
  // must wait for it.
  pump(std::chrono::milliseconds(0));
}

void PtySession::close_input() {
  if (input_pipe_fd_ < 0) {
    ADD_FAILURE() << "close_input needs LaunchOptions::stdin_from_pipe";
    return;
  }
  ::close(input_pipe_fd_);
  // Keeps the destructor from closing the number again; type() writes to the terminal from now on.
  input_pipe_fd_ = -1;
}

void PtySession::send_signal(int signal_number) {
  if (running()) ::kill(pid_, signal_number);
}

void PtySession::resize(int rows, int columns) {
  pump(std::chrono::milliseconds(0));  // what was drawn at the old size lands there
  rows_ = rows;
  columns_ = columns;
  // The emulator and the kernel both get the new size before the next pump, so the program's
  // redraw is read at that size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel sends SIGWINCH to the terminal's foreground process group.
  if (::ioctl(master_fd_, TIOCSWINSZ, &size) != 0) {
    ADD_FAILURE() << "TIOCSWINSZ: " << std::strerror(errno);
  }
}

// The condition is checked after each pump and before the exit check, so something drawn as the
// program's last act still counts. It runs at least once, even with a timeout of zero.
testing::AssertionResult PtySession::wait_until(const std::function<bool()>& condition,
                                                std::string_view description,
                                                std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    bool open = pump(std::chrono::milliseconds(0));
    if (condition()) return testing::AssertionSuccess();
    reap(false);
    // Both must hold: an ended program may have left output unread, and a closed terminal does not
    // mean the program has ended.
    if (!open && !running()) {
      return failure("the program ended before: " + std::string(description));
    }
    auto now = Clock::now();
    if (now >= deadline) {
      return failure("timed out after " + std::to_string(timeout.count()) +
                     " ms waiting for: " + std::string(description));
    }
    // Short steps let a condition that does not depend on output, or an exit, be noticed within
    // about 20 ms.
    auto step = std::min(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now),
                         std::chrono::milliseconds(20));
    // On a closed terminal pump() returns at once, so sleeping keeps the loop from spinning.
    if (open) {
      pump(step);
    } else {
      ::usleep(static_cast<useconds_t>(step.count() * 1000));
    }
  }
}

// Looks within one row at a time, so text that wraps onto the next row is not found.
testing::AssertionResult PtySession::wait_for_text(std::string_view text,
                                                   std::chrono::milliseconds timeout) {
  const std::string wanted(text);
  return wait_until(
      [&] {
        for (int r = 1; r <= rows_; ++r) {
          if (text_at(r, 1, columns_).find(wanted) != std::string::npos) return true;
        }
        return false;
      },
      "\"" + wanted + "\" on the screen", timeout);
}

testing::AssertionResult PtySession::wait_for_text_at(int row, int column, std::string_view text,
                                                      std::chrono::milliseconds timeout) {
  const std::string wanted(text);
  return wait_until(
      [&] {
        // Compares only the beginning, so more text may follow. On an 80-column screen "Name:"
        // fits from column 76 (80 - 76 + 1 = 5 cells); from column 77 it can never match.
        return text_at(row, column, columns_ - column + 1).compare(0, wanted.size(), wanted) == 0;
      },
      "\"" + wanted + "\" at row " + std::to_string(row) + ", column " + std::to_string(column),
      timeout);
}

// The whole row must match after its trailing spaces are cut, so `text` must not end in a space.
testing::AssertionResult PtySession::wait_for_row(int row, std::string_view text,
                                                  std::chrono::milliseconds timeout) {
  const std::string wanted(text);
  return wait_until([&] { return row_text(row) == wanted; },
                    "row " + std::to_string(row) + " to read \"" + wanted + "\"", timeout);
}

testing::AssertionResult PtySession::wait_for_cursor(int row, int column,
                                                     std::chrono::milliseconds timeout) {
  return wait_until(
      [&] {
        return cursor() == CursorPosition{row, column};
      },
      "the cursor at row " + std::to_string(row) + ", column " + std::to_string(column), timeout);
}

// Keeps pumping while it waits, because a program blocked on a full terminal could never end.
testing::AssertionResult PtySession::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running()) {
    pump(std::chrono::milliseconds(0));
    reap(false);
    if (!running()) break;
    if (Clock::now() >= deadline) {
      return failure("timed out after " + std::to_string(timeout.count()) +
                     " ms waiting for the program to end");
    }
    if (!master_closed_) {
      pump(std::chrono::milliseconds(20));
    } else {
      ::usleep(20000);
    }
  }
  // Take the last output: up to the terminal's hang-up, or a short quiet spell when something
  // the program started still holds the terminal.
  auto quiet_until = Clock::now() + std::chrono::milliseconds(200);
  // The spell is 200 ms in all, not restarted by new output, and never runs past the caller's
  // deadline.
  while (!master_closed_ && Clock::now() < std::min(deadline, quiet_until)) {
    pump(std::chrono::milliseconds(20));
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult PtySession::wait_for_exit_code(int code,
                                                        std::chrono::milliseconds timeout) {
  testing::AssertionResult ended = wait_for_exit(timeout);
  if (!ended) return ended;
  // Death by a signal fails for every expected code, and the message then names the signal.
  if (exit_status_->exited && exit_status_->code == code) return testing::AssertionSuccess();
  return failure("expected exit status " + std::to_string(code) + ", got " +
                 exit_status_->describe());
}

}  // namespace e2e
