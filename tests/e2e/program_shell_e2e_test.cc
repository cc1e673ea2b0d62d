// The five programs start and stop by the same rules: -h, --help and --version answer on
// standard output, a misspelt option or an argument too many is refused on standard error
// with status 2, and none of them opens, draws or creates anything then. zeb-cards,
// zeb-preview and paf-gedcom keep a SIGHUP the caller ignored ignored, end at one that is not
// without leaving a temporary, and report a write past a file-size limit as a failed write;
// a pipe whose reader has gone is a failed write too, reported, status 1.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/child_process.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tools/synthetic_database.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using test_support::ChildOptions;
using test_support::ChildOutcome;
using test_support::ChildProcess;

const std::string kVersion = ZEB_EXPECTED_VERSION;

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Waits until `condition` holds, for at most five seconds.
bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return true;
}

// Whether `dir` holds an entry whose name begins with `prefix`.
bool holds_entry_beginning(const fs::path& dir, const std::string& prefix) {
  for (const std::string& name : entries(dir)) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

class ProgramShell : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_);
    // A printer opened by mistake would make LPT1.PRN in the working directory.
    ::unsetenv("ZEB_LPT1");
  }
  ChildOptions options(std::vector<std::string> arguments) const {
    ChildOptions o;
    o.arguments = std::move(arguments);
    o.directory = work_;
    o.output_directory = temp_.path();
    return o;
  }

  test_support::TempDir temp_;
  const fs::path work_ = temp_ / "work";
};

// --- The command line: help, version, a misspelt option, an argument too many --------------

enum class Stream { kOut, kErr };

struct CommandLineCase {
  const char* name;
  const char* program;
  std::vector<std::string> arguments;
  int status;
  Stream stream;              // where the text goes; the other stream stays empty
  std::string text;           // what it begins with
  bool screen_drawn = false;  // zeb's help screen ("zeb ? extra") is the one screen drawn
};

void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLines : public ProgramShell, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLines, AnswerOrRefuseAndLeaveTheDirectoryEmpty) {
  const CommandLineCase& c = GetParam();
  std::vector<std::string> arguments{c.program};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  const ChildOutcome run = test_support::run_child(options(arguments));
  EXPECT_EQ(run.shell_status(), c.status) << run.err;
  const std::string& text = c.stream == Stream::kOut ? run.out : run.err;
  const std::string& other = c.stream == Stream::kOut ? run.err : run.out;
  EXPECT_EQ(text.rfind(c.text, 0), 0u) << text;
  EXPECT_EQ(other, "");
  if (c.screen_drawn) {
    EXPECT_NE(run.out.find("G{Y/N}  - GN means use graphic lines."), std::string::npos);
  } else {
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "a screen was drawn";
  }
  EXPECT_TRUE(entries(work_).empty()) << testing::PrintToString(entries(work_));
}

// The refusal of `program` for a misspelt --help.
std::string misspelt(const std::string& program) {
  return program + ": unknown option --hlep\nTry '" + program + " --help'.\n";
}

std::vector<CommandLineCase> command_line_cases() {
  struct Program {
    const char* name;
    const char* binary;
    const char* usage;
  };
  const Program programs[] = {
      {"zeb", ZEB_BINARY, "Usage: zeb [\"<PATH>"},
      {"escgen", ESCGEN_BINARY, "Usage: escgen\n"},
      {"zeb-preview", ZEB_PREVIEW_BINARY, "Usage: zeb-preview [OPTION]..."},
      {"paf-gedcom", PAF_GEDCOM_BINARY, "Usage: paf-gedcom import"},
      {"zeb-cards", ZEB_CARDS_BINARY, "Usage: zeb-cards [OPTION]... SOURCE"},
  };
  std::vector<CommandLineCase> cases;
  static std::vector<std::string> names;  // the case names must outlive the test
  names.reserve(64);
  const auto name = [](std::string text) {
    for (char& c : text) c = c == '-' ? '_' : c;
    names.push_back(text);
    return names.back().c_str();
  };
  for (const Program& p : programs) {
    const std::string n = p.name;
    cases.push_back({name(n + "_short_help"), p.binary, {"-h"}, 0, Stream::kOut, p.usage});
    cases.push_back({name(n + "_help"), p.binary, {"--help"}, 0, Stream::kOut, p.usage});
    cases.push_back({name(n + "_version"),
                     p.binary,
                     {"--version"},
                     0,
                     Stream::kOut,
                     n + " (KIN-TOOLS index cards) " + kVersion + "\n"});
    cases.push_back(
        {name(n + "_misspelt_help"), p.binary, {"--hlep"}, 2, Stream::kErr, misspelt(n)});
  }
  // One argument too many. zeb joins its arguments into one DOS command line, so its extra
  // argument is read with the help screen's "?" and changes nothing.
  cases.push_back({"zeb_extra_argument", ZEB_BINARY, {"?", "extra"}, 0, Stream::kOut, "", true});
  cases.push_back({"escgen_extra_argument",
                   ESCGEN_BINARY,
                   {"extra"},
                   2,
                   Stream::kErr,
                   "escgen: unexpected argument extra\nTry 'escgen --help'.\n"});
  cases.push_back({"zeb_preview_extra_argument",
                   ZEB_PREVIEW_BINARY,
                   {"a.prn", "extra"},
                   2,
                   Stream::kErr,
                   "zeb-preview: only one printer file, not also extra\nTry 'zeb-preview "
                   "--help'.\n"});
  cases.push_back({"paf_gedcom_extra_argument",
                   PAF_GEDCOM_BINARY,
                   {"index", "db", "extra"},
                   2,
                   Stream::kErr,
                   "paf-gedcom: index takes one directory\nTry 'paf-gedcom --help'.\n"});
  cases.push_back({"zeb_cards_extra_argument",
                   ZEB_CARDS_BINARY,
                   {"--people", "all", "--output", "c.prn", "data", "extra"},
                   2,
                   Stream::kErr,
                   "zeb-cards: more than one SOURCE: extra\nTry 'zeb-cards --help'.\n"});
  // zeb's option string never begins with "-": after the data path too, a "-" is refused.
  cases.push_back({"zeb_dash_after_the_data",
                   ZEB_BINARY,
                   {"<paf>", "-x"},
                   2,
                   Stream::kErr,
                   "zeb: unknown option -x\nTry 'zeb --help'.\n"});
  // A letter that is no option code of zeb.
  cases.push_back({"zeb_cards_letter_that_is_no_code",
                   ZEB_CARDS_BINARY,
                   {"--people", "all", "--output", "c.prn", "--options", "FY X", "data"},
                   2,
                   Stream::kErr,
                   "zeb-cards: --options: X is no option code (W, F, G, P, L, A, O)\n"});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Programs, CommandLines, testing::ValuesIn(command_line_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Hang-ups and file-size limits ----------------------------------------------------------

// A GEDCOM file of `people` individuals, each with a name, a birth and a family of two.
std::string large_gedcom(int people) {
  std::string ged = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    ged += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Given" + std::to_string(i) + " /Surname" +
           std::to_string(i % 97) + "/\n1 SEX " + (i % 2 ? "M" : "F") + "\n1 BIRT\n2 DATE " +
           std::to_string(1 + i % 28) + " JAN " + std::to_string(1700 + i % 200) + "\n2 PLAC Town" +
           std::to_string(i % 53) + ", County, Land\n";
  }
  for (int i = 1; i + 1 <= people; i += 2) {
    ged += "0 @F" + std::to_string(i) + "@ FAM\n1 HUSB @I" + std::to_string(i) + "@\n1 WIFE @I" +
           std::to_string(i + 1) + "@\n";
  }
  return ged + "0 TRLR\n";
}

// A printer stream of `cards` cards of ten lines each, in condensed print.
std::string card_stream(int cards) {
  std::string stream = "\x1b\x0f\x1b\x30";
  for (int card = 1; card <= cards; ++card) {
    for (int line = 1; line <= 10; ++line) {
      stream += "CARD " + std::to_string(card) + " LINE " + std::to_string(line) +
                "  BIRTH 12 JAN 18" + std::to_string(card % 100) + "  Town" +
                std::to_string(card * line % 71) + ",County,Land\r\n";
    }
    stream += "\f";
  }
  return stream;
}

enum class Hangup { kIgnored, kDefault };

struct LimitCase {
  const char* name;
  const char* program;
  Hangup hangup;
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class HangupsAndLimits : public ProgramShell, public testing::WithParamInterface<LimitCase> {
 protected:
  // Opens the FIFO `path` for writing once the program has opened it for reading.
  static int open_fifo_writer(const fs::path& path) {
    int fd = -1;
    eventually([&] {
      fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      return fd >= 0;
    });
    if (fd >= 0) ::fcntl(fd, F_SETFL, 0);  // blocking writes from here on
    return fd;
  }
  static bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
};

// The file-size limit: far below what each program writes, so its writes fail with EFBIG.
constexpr rlim_t kFileSizeLimit = 32 * 1024;

TEST_P(HangupsAndLimits, AHangupStopsUnlessIgnoredAndTheLimitIsAFailedWrite) {
  const LimitCase& c = GetParam();
  const std::string program = c.program;
  ::signal(SIGPIPE, SIG_IGN);  // a program that has ended must not end the test
  ChildOptions o;
  std::string input;    // what the program reads
  std::string part;     // the first part, sent before the hang-up
  std::string written;  // the file it writes, and the start of its temporary's name
  std::string failure;  // its message when the write fails at the limit
  bool from_fifo = true;
  if (program == "zeb-preview") {
    input = card_stream(400);
    part = card_stream(1);  // one whole card: the PDF is begun
    written = "cards.pdf";
    o = options({ZEB_PREVIEW_BINARY, "--pdf", written, "-"});
    failure = "zeb-preview: cannot write cards.pdf: File too large\n";
    from_fifo = false;
  } else if (program == "paf-gedcom") {
    input = large_gedcom(2000);
    part = input.substr(0, 1000);
    written = "db";
    o = options({PAF_GEDCOM_BINARY, "import", "in.ged", written});
    failure = "paf-gedcom: cannot write ";
  } else {
    input = large_gedcom(2000);
    part = input.substr(0, 1000);
    written = "c.prn";
    // --quiet: nothing but the error, no import report.
    o = options({ZEB_CARDS_BINARY, "--quiet", "--people", "all", "--output", written, "in.ged"});
    failure = "zeb-cards: cannot write c.prn: File too large\n";
  }
  if (from_fifo) {
    ASSERT_EQ(::mkfifo((work_ / "in.ged").c_str(), 0600), 0);
  }
  o.ignore_hangup = c.hangup == Hangup::kIgnored;
  o.file_size_limit = kFileSizeLimit;
  const std::set<std::string> before = entries(work_);

  ChildProcess child(o);
  int fifo = -1;
  if (from_fifo) {
    fifo = open_fifo_writer(work_ / "in.ged");
    ASSERT_GE(fifo, 0) << "the program did not open its input";
    ASSERT_TRUE(write_all(fifo, part));
  } else {
    ASSERT_TRUE(child.write_input(part));
    // The signal comes while the PDF is half made: its temporary is there.
    ASSERT_TRUE(eventually([&] { return holds_entry_beginning(work_, "." + written + "."); }));
  }
  child.send_signal(SIGHUP);

  ChildOutcome run;
  if (c.hangup == Hangup::kDefault) {
    // The program stops at once, its input still open.
    run = child.wait(milliseconds(5000));
    if (program == "zeb-cards") {
      EXPECT_TRUE(run.exited) << "killed by " << run.signal;
      EXPECT_EQ(run.err, "\nzeb-cards: stopped; no output was written\n");
    } else {
      EXPECT_EQ(run.signal, SIGHUP) << run.err;
      EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.shell_status(), 128 + SIGHUP);
  } else {
    std::this_thread::sleep_for(milliseconds(100));  // time for a wrong handler to act
    if (from_fifo) {
      EXPECT_TRUE(write_all(fifo, input.substr(part.size())));
    } else {
      // zeb-preview writes as it reads: once a write has failed it reads no more.
      child.write_input(input.substr(part.size()));
    }
    if (fifo >= 0) ::close(fifo);
    fifo = -1;
    child.close_input();
    run = child.wait();
    EXPECT_EQ(run.shell_status(), 1) << run.err;
    EXPECT_EQ(run.err.rfind(failure, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  if (fifo >= 0) ::close(fifo);
  // Nothing half-made is left: no output, no temporary, no staging directory.
  EXPECT_EQ(entries(work_), before) << testing::PrintToString(entries(work_));
}

INSTANTIATE_TEST_SUITE_P(
    Programs, HangupsAndLimits,
    testing::Values(LimitCase{"zeb_cards_hangup_ignored", "zeb-cards", Hangup::kIgnored},
                    LimitCase{"zeb_cards_hangup", "zeb-cards", Hangup::kDefault},
                    LimitCase{"zeb_preview_hangup_ignored", "zeb-preview", Hangup::kIgnored},
                    LimitCase{"zeb_preview_hangup", "zeb-preview", Hangup::kDefault},
                    LimitCase{"paf_gedcom_hangup_ignored", "paf-gedcom", Hangup::kIgnored},
                    LimitCase{"paf_gedcom_hangup", "paf-gedcom", Hangup::kDefault}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A pipe closed early --------------------------------------------------------------------

struct PipeCase {
  const char* name;
  const char* command;  // run by sh with $0 the program, in the test's directory
  const char* binary;
  std::string message;
};

void PrintTo(const PipeCase& c, std::ostream* os) { *os << c.name; }

class ClosedPipes : public ProgramShell, public testing::WithParamInterface<PipeCase> {};

// In a terminal, as a user types it: the program's output goes into a pipe whose reader takes
// one byte and goes; the program says so on the terminal and ends with status 1.
TEST_P(ClosedPipes, AreAFailedWriteWithStatusOne) {
  const PipeCase& c = GetParam();
  paf::DatabaseBuilder builder;
  synthetic::build_synthetic_database(builder, synthetic::Shape{3000, 7});
  builder.write(work_ / "db");
  test_support::write_file(work_ / "s.prn", card_stream(300));
  e2e::LaunchOptions launch;
  launch.arguments = {
      "-c", std::string("{ ") + c.command + "; echo \"status $?\" >&2; } | head -c1 > first",
      c.binary};
  launch.working_directory = work_;
  e2e::PtySession s("/bin/sh", launch);
  ASSERT_TRUE(s.wait_for_exit_code(0, milliseconds(20000)));
  EXPECT_TRUE(s.wait_for_text(c.message)) << s.screen_dump();
  EXPECT_TRUE(s.wait_for_text("status 1")) << s.screen_dump();
  EXPECT_EQ(test_support::read_file(work_ / "first").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ClosedPipes,
    testing::Values(PipeCase{"paf_gedcom_export", "\"$0\" export db -", PAF_GEDCOM_BINARY,
                             "paf-gedcom: cannot write standard output: Broken pipe"},
                    PipeCase{"zeb_preview_pdf", "\"$0\" --pdf - s.prn", ZEB_PREVIEW_BINARY,
                             "zeb-preview: cannot write standard output: Broken pipe"},
                    PipeCase{"zeb_cards_raw_stream", "\"$0\" --people all --output - db",
                             ZEB_CARDS_BINARY,
                             "zeb-cards: cannot write standard output: Broken pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
