#pragma once
// Runs a real program in a pseudo-terminal (80 columns by 25 rows unless told otherwise; it
// can be resized while the program runs) and keeps a libvterm model of what it shows, so end-to-end
// tests can type keys and read the screen the way a user does.
//
// Rows and columns count from 1, as on the DOS screen. Every wait has a timeout and returns a
// testing::AssertionResult that carries the whole screen when it fails; the destructor kills
// the program (and its process group) if it is still running.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace e2e {

// What a terminal sends for the named keys (xterm, normal cursor-key mode).
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEscape = "\x1b";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kInsert = "\x1b[2~";
inline constexpr std::string_view kDelete = "\x1b[3~";
inline constexpr std::string_view kPageUp = "\x1b[5~";
inline constexpr std::string_view kPageDown = "\x1b[6~";
inline constexpr std::string_view kF1 = "\x1bOP";
inline constexpr std::string_view kF2 = "\x1bOQ";
inline constexpr std::string_view kF3 = "\x1bOR";
inline constexpr std::string_view kF4 = "\x1bOS";
inline constexpr std::string_view kF5 = "\x1b[15~";
inline constexpr std::string_view kF10 = "\x1b[21~";
inline constexpr std::string_view kF12 = "\x1b[24~";
inline constexpr std::string_view kShiftF5 = "\x1b[15;2~";
}  // namespace keys

// A cell colour as the terminal holds it.
struct Colour {
  enum class Kind { kDefault, kIndexed, kRgb };
  Kind kind = Kind::kDefault;
  int index = -1;                             // for kIndexed
  std::uint8_t red = 0, green = 0, blue = 0;  // for kRgb
};

// The 16 colour indexes the DOS colours map to.
namespace colour {
inline constexpr int kBlue = 4;
inline constexpr int kYellow = 3;         // SGR 33
inline constexpr int kBrightYellow = 11;  // SGR 93, or SGR 1;33
}  // namespace colour

struct Cell {
  std::string text;  // UTF-8 of what the cell shows; " " for an empty cell
  Colour foreground, background;
  bool bold = false;
  bool reverse = false;

  // The foreground as one of the 16 indexed colours, bold 30-37 counting as their bright
  // forms (SGR 1;33 shows bright yellow, like SGR 93); -1 for default or RGB colours.
  int foreground_index() const;
  // The background's indexed colour; -1 for default or RGB.
  int background_index() const;
  bool is_bright_yellow_on_blue() const;
};

struct CursorPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CursorPosition&) const = default;
};

// How the program ended.
struct ExitStatus {
  bool exited = false;  // ended by exit(); otherwise killed by `signal`
  int code = -1;
  int signal = 0;
  std::string describe() const;
};

// The terminal's line discipline as the program left it (or has it now).
struct TerminalModes {
  bool canonical = false;  // ICANON: lines edited by the terminal
  bool echo = false;       // ECHO
  bool signals = false;    // ISIG: Ctrl-C raises SIGINT
};

struct LaunchOptions {
  std::vector<std::string> arguments;
  // Added to (or replacing) the inherited one; TERM is xterm unless it is given here.
  std::map<std::string, std::string> environment;
  std::filesystem::path working_directory;  // empty: the current one
  // Standard input from a pipe instead of the terminal (standard output and error stay on the
  // terminal), so a test can end the input with close_input().
  bool stdin_from_pipe = false;
  // The terminal's size at the start.
  int rows = 25;
  int columns = 80;
};

class PtySession {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr std::chrono::milliseconds kDefaultTimeout{5000};

  PtySession(const std::filesystem::path& program, const LaunchOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // --- Reading the screen (what has arrived so far) ---
  // The row's text with trailing blanks dropped.
  std::string row_text(int row) const;
  // Text of `length` cells from `column` on, blanks kept.
  std::string text_at(int row, int column, int length) const;
  Cell cell(int row, int column) const;
  CursorPosition cursor() const;
  // All rows, numbered, for failure messages.
  std::string screen_dump() const;
  // Read from the terminal itself; also valid after the program ended.
  TerminalModes terminal_modes() const;
  // Every byte the program has written to the terminal so far.
  const std::string& output() const { return output_; }

  // --- Typing ---
  // Sends bytes as typed keys (text, keys::kF1, "\r"...). In pipe mode they go to the pipe.
  void type(std::string_view bytes);
  // Ends standard input (pipe mode only).
  void close_input();
  // Sends a signal to the program.
  void send_signal(int signal_number);
  // Resizes the terminal, as a user dragging the window does: the program gets SIGWINCH.
  void resize(int rows, int columns);
  int rows() const { return rows_; }
  int columns() const { return columns_; }

  // --- Waiting; each returns as soon as the condition holds ---
  testing::AssertionResult wait_for_text(std::string_view text,
                                         std::chrono::milliseconds timeout = kDefaultTimeout);
  // `text` starting at row/column.
  testing::AssertionResult wait_for_text_at(int row, int column, std::string_view text,
                                            std::chrono::milliseconds timeout = kDefaultTimeout);
  // The row's text (trailing blanks dropped) equals `text`.
  testing::AssertionResult wait_for_row(int row, std::string_view text,
                                        std::chrono::milliseconds timeout = kDefaultTimeout);
  testing::AssertionResult wait_for_cursor(int row, int column,
                                           std::chrono::milliseconds timeout = kDefaultTimeout);
  testing::AssertionResult wait_until(const std::function<bool()>& condition,
                                      std::string_view description,
                                      std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits for the program to end and for its last output to arrive.
  testing::AssertionResult wait_for_exit(std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits for the end and checks it was exit(code).
  testing::AssertionResult wait_for_exit_code(int code,
                                              std::chrono::milliseconds timeout = kDefaultTimeout);
  // Reads whatever output arrives within `quiet` (for checks that something does NOT happen).
  void settle(std::chrono::milliseconds quiet = std::chrono::milliseconds(150));

  bool running() const { return !exit_status_.has_value(); }
  const std::optional<ExitStatus>& exit_status() const { return exit_status_; }

 private:
  // Reads available output for at most `timeout`; returns false when nothing more can come.
  bool pump(std::chrono::milliseconds timeout);
  void feed(const char* bytes, std::size_t length);
  void reap(bool block);
  testing::AssertionResult failure(std::string_view what) const;

  int rows_ = kRows;
  int columns_ = kColumns;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_fd_ = -1;
  int input_pipe_fd_ = -1;  // write end of stdin in pipe mode
  pid_t pid_ = -1;
  bool master_closed_ = false;
  std::string output_;
  std::optional<ExitStatus> exit_status_;
};

}  // namespace e2e
