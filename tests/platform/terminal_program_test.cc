#include "platform/terminal_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/error_stop.h"
#include "platform/printer.h"
#include "tests/platform/rendered_screen.h"
#include "tests/support/temp_dir.h"

namespace platform {
namespace {

struct ChildRun {
  int status = -1;
  std::string output;  // everything written on standard output
  std::string screen;  // what a terminal shows after it
};

// Runs `body` under run_terminal_program in a child process whose standard input is `input`
// (then closed, unless `keep_open`) and whose standard output is read back. `after_start`
// runs in the parent once the child is started (it may signal it).
ChildRun run_in_child(const std::function<int(dos::Console&)>& body, const std::string& input,
                      const std::function<void(pid_t)>& after_start = {}, bool keep_open = false) {
  int in[2], out[2];
  EXPECT_EQ(pipe(in), 0);
  EXPECT_EQ(pipe(out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    ::close(in[0]);
    ::close(in[1]);
    ::close(out[0]);
    ::close(out[1]);
    int status = run_terminal_program("test", body);
    std::fflush(nullptr);
    _exit(status);
  }
  ::close(in[0]);
  ::close(out[1]);
  if (!input.empty()) {
    EXPECT_EQ(::write(in[1], input.data(), input.size()), ssize_t(input.size()));
  }
  if (!keep_open) ::close(in[1]);
  if (after_start) after_start(pid);
  ChildRun run;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) run.output.append(buffer, n);
  ::close(out[0]);
  if (keep_open) ::close(in[1]);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  run.screen = platform_test::rendered_screen(run.output);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -WTERMSIG(wait_status);
  return run;
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

TEST(TerminalProgram, NormalEndReturnsTheBodysStatusAndResetsAttributes) {
  ChildRun run = run_in_child(
      [](dos::Console& console) {
        console.screen().print("hello");
        return 0;
      },
      "");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.screen, "hello"));
  EXPECT_TRUE(contains(run.output.substr(run.output.rfind("hello")), "\x1b[0m"));
}

TEST(TerminalProgram, ErrorStopShowsTheMessageAndWaitsForAKey) {
  for (std::string input : {"x", ""}) {  // a key, or end of input, ends the wait
    ChildRun run = run_in_child(
        [](dos::Console& console) -> int {
          console.screen().print("working");
          throw ErrorStop("Cannot write ZEB.CFG: Disk full");
        },
        input);
    EXPECT_EQ(run.status, 1) << "input '" << input << "'";
    // The message on a line of its own, then the prompt.
    EXPECT_TRUE(contains(
        run.screen, "working\nCannot write ZEB.CFG: Disk full\nHit any key to return to system\n"))
        << run.screen;
  }
}

TEST(TerminalProgram, EndOfInputWhileWaitingStopsWithStatus1) {
  ChildRun run = run_in_child(
      [](dos::Console& console) {
        console.wait_key();
        console.wait_key();
        return 0;
      },
      "a");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.screen, "End of keyboard input")) << run.screen;
  EXPECT_FALSE(contains(run.screen, "Hit any key"));
}

TEST(TerminalProgram, SignalsGiveTheirStatus) {
  struct Case {
    int signal_number;
    int status;
  };
  for (Case c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
    ChildRun run = run_in_child(
        [](dos::Console& console) {
          console.wait_key();
          return 0;
        },
        "",
        [&](pid_t pid) {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          kill(pid, c.signal_number);
        },
        /*keep_open=*/true);
    EXPECT_EQ(run.status, c.status) << "signal " << c.signal_number;
  }
}

TEST(TerminalProgram, CheckInterruptStopsALoopThatNeverWaits) {
  ChildRun run = run_in_child(
      [](dos::Console&) {
        for (;;) check_interrupt();
        return 0;
      },
      "",
      [](pid_t pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        kill(pid, SIGINT);
      });
  EXPECT_EQ(run.status, 130);
}

TEST(TerminalProgram, PrinterBytesAreFlushedOnInterrupt) {
  test_support::TempDir dir;
  std::string path = (dir.path() / "LPT1.PRN").string();
  ChildRun run = run_in_child(
      [&](dos::Console& console) {
        static std::unique_ptr<PrinterChannel> printer;  // outlives the body, as in the programs
        printer = open_printer({"LPT1", path});
        console.add_before_wait([] { printer->flush(); });
        printer->write("card line\r\n");
        raise(SIGINT);
        for (;;) check_interrupt();
        return 0;
      },
      "");
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(dir.read("LPT1.PRN"), "card line\r\n");
}

TEST(TerminalProgram, PrinterCommandSurvivesCtrlCAndGetsTheBytes) {
  test_support::TempDir dir;
  std::string path = (dir.path() / "piped").string();
  ChildRun run = run_in_child(
      [&](dos::Console& console) {
        // Ctrl-C on a terminal signals the whole foreground process group; here the program
        // plays that group.
        setpgid(0, 0);
        static std::unique_ptr<PrinterChannel> printer;
        printer = open_printer({"LPT1", "|cat > '" + path + "'"});
        console.add_before_wait([] { printer->flush(); });
        printer->write("first card\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the command is running
        kill(0, SIGINT);
        for (;;) check_interrupt();
        return 0;
      },
      "");
  EXPECT_EQ(run.status, 130);
  // The command ends on its own once the program is gone and its input is closed.
  for (int i = 0; i < 100 && dir.read("piped") != "first card\r\n"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(dir.read("piped"), "first card\r\n");
}

TEST(TerminalProgram, HookFailingAtTheEndIsReportedOnce) {
  test_support::TempDir dir;
  std::string calls = (dir.path() / "calls").string();
  ChildRun run = run_in_child(
      [&](dos::Console& console) {
        console.add_before_wait([&] {
          int fd = ::open(calls.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
          EXPECT_EQ(::write(fd, "h", 1), 1);
          ::close(fd);
          throw ErrorStop("Cannot write to printer LPT1 (LPT1.PRN): Input/output error");
        });
        return 0;
      },
      "");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.screen,
                       "Cannot write to printer LPT1 (LPT1.PRN): Input/output error\n"
                       "Hit any key to return to system"))
      << run.screen;
  EXPECT_EQ(dir.read("calls"), "h");  // run once at the end, not again for the stop's wait
}

TEST(TerminalProgram, CtrlCOnATerminalRestoresItsMode) {
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    _exit(run_terminal_program("test", [](dos::Console& console) {
      console.wait_key();
      console.wait_key();
      return 0;
    }));
  }
  // Wait until the program has drawn (and so is in raw mode and waiting).
  std::string output;
  char buffer[4096];
  for (int i = 0; i < 100 && !contains(output, "\x1b[?25h"); ++i) {
    pollfd pfd{master, POLLIN, 0};
    if (poll(&pfd, 1, 100) > 0) {
      ssize_t n = ::read(master, buffer, sizeof buffer);
      if (n > 0) output.append(buffer, n);
    }
  }
  termios raw{};
  tcgetattr(master, &raw);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  ASSERT_EQ(::write(master, "\x03", 1), 1);
  int wait_status = 0;
  // Keep reading so the child never blocks on a full terminal.
  pid_t reaped = 0;
  while ((reaped = waitpid(pid, &wait_status, WNOHANG)) == 0) {
    pollfd pfd{master, POLLIN, 0};
    if (poll(&pfd, 1, 50) > 0 && ::read(master, buffer, sizeof buffer) <= 0) break;
  }
  if (reaped != pid) waitpid(pid, &wait_status, 0);
  EXPECT_TRUE(WIFEXITED(wait_status));
  EXPECT_EQ(WEXITSTATUS(wait_status), 130);
  termios after{};
  tcgetattr(master, &after);
  EXPECT_TRUE(after.c_lflag & ICANON);
  EXPECT_TRUE(after.c_lflag & ECHO);
  ::close(master);
}

}  // namespace
}  // namespace platform
