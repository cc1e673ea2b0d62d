// The programs' dealings with the system's files and processes, with the real binaries:
// GEDCOM export into FIFOs, devices and existing files; imports that fail half way or go to
// another file system; zeb with standard output closed, with planted symlinks and endless
// code files, and with printer commands that are missing, fail, or take their time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/private_device.h"
#include "tests/support/pty_session.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

using test_support::read_file;
using test_support::write_file;

struct Outcome {
  int status = -1;     // the exit status, or 128 + signal
  std::string output;  // standard output and error together
};

struct RunOptions {
  fs::path directory;
  std::map<std::string, std::string> environment;
  std::string input;  // standard input
  bool close_standard_output = false;
};

// Runs a program to its end without a terminal.
Outcome run(const std::string& program, const std::vector<std::string>& arguments,
            const RunOptions& options) {
  const fs::path output = options.directory / ".run-output";
  int input[2];
  if (pipe(input) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    chdir(options.directory.c_str());
    for (const auto& [name, value] : options.environment) setenv(name.c_str(), value.c_str(), 1);
    dup2(input[0], STDIN_FILENO);
    close(input[0]);
    close(input[1]);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDERR_FILENO);
    if (options.close_standard_output) {
      close(STDOUT_FILENO);
    } else {
      dup2(out, STDOUT_FILENO);
    }
    close(out);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  close(input[0]);
  signal(SIGPIPE, SIG_IGN);
  (void)!write(input[1], options.input.data(), options.input.size());
  close(input[1]);
  int status = 0;
  waitpid(child, &status, 0);
  Outcome result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.output = read_file(output);
  fs::remove(output);
  return result;
}

class FilesE2e : public testing::Test {
 protected:
  void SetUp() override { worked_example::family().write(dir_ / "paf"); }

  Outcome paf_gedcom(const std::vector<std::string>& arguments) {
    RunOptions options;
    options.directory = dir_;
    return run(PAF_GEDCOM_BINARY, arguments, options);
  }
  std::unique_ptr<PtySession> zeb(const std::vector<std::string>& arguments,
                                  const std::string& printer) {
    LaunchOptions options;
    options.arguments = arguments;
    options.working_directory = dir_;
    options.environment["ZEB_LPT1"] = printer;
    return std::make_unique<PtySession>(ZEB_BINARY, options);
  }
  std::string exported_gedcom() {
    const Outcome r = paf_gedcom({"export", "paf", "-"});
    EXPECT_EQ(r.status, 0) << r.output;
    return r.output;
  }

  test_support::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

// What is at the export's path and is not a regular file is written, never replaced.
TEST_F(FilesE2e, ExportWritesIntoAFifoAndADeviceAndReportsAFullOne) {
  const fs::path fifo = dir_ / "reader.ged";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader's end is open before the export (a small GEDCOM fits in the pipe), and a
  // writer of the test's own keeps it from seeing the end before the export has written.
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  const int keep_open = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(reader, 0);
  const Outcome to_fifo = paf_gedcom({"export", "paf", fifo.string()});
  close(keep_open);
  fcntl(reader, F_SETFL, 0);
  std::string got;
  char buffer[4096];
  for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
  close(reader);
  EXPECT_EQ(to_fifo.status, 0) << to_fifo.output;
  EXPECT_EQ(got.rfind("0 HEAD\n", 0), 0u) << got.substr(0, 80);
  EXPECT_NE(got.find("0 TRLR\n"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo));

  const fs::path full_device = test_support::private_full_device(dir_);
  const Outcome full = paf_gedcom({"export", "paf", full_device.string()});
  EXPECT_EQ(full.status, 1);
  EXPECT_NE(full.output.find("paf-gedcom: cannot write " + full_device.string() +
                             ": No space left on device"),
            std::string::npos)
      << full.output;
  EXPECT_TRUE(fs::is_character_file(full_device));

  const fs::path node = dir_ / "null";
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod needs root";
  }
  const Outcome to_node = paf_gedcom({"export", "paf", node.string(), "--force"});
  EXPECT_EQ(to_node.status, 0) << to_node.output;
  EXPECT_TRUE(fs::is_character_file(node));
}

// Swapped arguments must not destroy the file the user meant to read.
TEST_F(FilesE2e, ExportReplacesAnExistingFileOnlyWithForce) {
  const fs::path ged = dir_ / "family.ged";
  write_file(ged, "0 HEAD\n0 TRLR\n");
  const Outcome refused = paf_gedcom({"export", "paf", ged.string()});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.output.find(ged.string() + " exists; give --force to replace it"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(read_file(ged), "0 HEAD\n0 TRLR\n");

  const Outcome forced = paf_gedcom({"export", "paf", ged.string(), "--force"});
  EXPECT_EQ(forced.status, 0) << forced.output;
  EXPECT_EQ(read_file(ged), exported_gedcom().substr(0, read_file(ged).size()));
  EXPECT_NE(read_file(ged).find("Jane"), std::string::npos);
}

// An import --force where one of the three files cannot be replaced: the database stays the
// old one, all three files.
TEST_F(FilesE2e, AnImportThatFailsHalfWayLeavesTheOldDatabase) {
  ASSERT_EQ(paf_gedcom({"export", "paf", "family.ged"}).status, 0);
  const fs::path db = dir_ / "db";
  fs::create_directory(db);
  write_file(db / "indiv2.dat", "old individuals");
  write_file(db / "name2.dat", "old names");
  write_file(db / "marr2.dat", "old marriages");
  if (std::system(("chattr +i " + (db / "marr2.dat").string() + " 2>/dev/null").c_str()) != 0) {
    GTEST_SKIP() << "chattr +i is not available here";
  }
  const Outcome r = paf_gedcom({"import", "family.ged", db.string(), "--force"});
  std::system(("chattr -i " + (db / "marr2.dat").string()).c_str());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("cannot replace " + (db / "marr2.dat").string()), std::string::npos)
      << r.output;
  EXPECT_EQ(read_file(db / "indiv2.dat"), "old individuals");
  EXPECT_EQ(read_file(db / "name2.dat"), "old names");
  EXPECT_EQ(read_file(db / "marr2.dat"), "old marriages");
  EXPECT_EQ(std::distance(fs::directory_iterator(db), {}), 3);
}

// The root of another file system (a mounted disk) as the database directory.
TEST_F(FilesE2e, AnImportIntoTheRootOfAnotherFileSystemWorks) {
  ASSERT_EQ(paf_gedcom({"export", "paf", "family.ged"}).status, 0);
  const fs::path mounted = dir_ / "disk";
  fs::create_directory(mounted);
  if (mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs here";
  }
  write_file(mounted / "keep.txt", "mine");
  const Outcome r = paf_gedcom({"import", "family.ged", mounted.string(), "--force"});
  const Outcome listed = paf_gedcom({"index", mounted.string()});
  const bool has_files = fs::exists(mounted / "marr2.dat") && fs::exists(mounted / "keep.txt");
  umount(mounted.c_str());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(has_files);
  EXPECT_NE(listed.output.find("Jane"), std::string::npos) << listed.output;
}

// With standard output closed, the printer file would take descriptor 1 and the screen would
// be written into it.
TEST_F(FilesE2e, WithStandardOutputClosedTheScreenStaysOutOfThePrinterFile) {
  RunOptions options;
  options.directory = dir_;
  options.environment["ZEB_LPT1"] = (dir_ / "printer.out").string();
  options.input = "0";
  options.close_standard_output = true;
  const Outcome r = run(ZEB_BINARY, {"<paf> WN"}, options);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(read_file(dir_ / "printer.out"), "");
}

// A symlink planted at the name a fixed temporary file would have is never written through,
// and ZEB.CFG stays a file of its own.
TEST_F(FilesE2e, TheDialogueWritesZebCfgAndNothingThroughAPlantedSymlink) {
  write_file(dir_ / "victim", "precious");
  fs::create_symlink(dir_ / "victim", dir_ / "ZEB.CFG.tmp");
  auto s = zeb({"NEW"}, (dir_ / "printer.out").string());
  s->type("paf\rNYN220\rN4\r");
  ASSERT_TRUE(s->wait_for_text("0  Quit")) << s->screen_dump();
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0)) << s->screen_dump();
  EXPECT_EQ(read_file(dir_ / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir_ / "ZEB.CFG"));
  EXPECT_EQ(read_file(dir_ / "ZEB.CFG").rfind("<PAF>", 0), 0u) << read_file(dir_ / "ZEB.CFG");
}

// A code file that is a device or a FIFO is judged by its type and never read: it counts as
// missing (reading /dev/zero would never end, opening a FIFO would wait for a writer).
TEST_F(FilesE2e, ACodeFileThatIsNotARegularFileIsNotFound) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"a device that never ends", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
      {"a FIFO without a writer", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "ESCGEN.ZEB");
    c.make(dir_ / "ESCGEN.ZEB");
    fs::remove(dir_ / "printer.out");
    auto s = zeb({"<paf> WN"}, (dir_ / "printer.out").string());
    ASSERT_TRUE(s->wait_for_text("0  Quit")) << s->screen_dump();
    s->type("0");
    EXPECT_TRUE(s->wait_for_exit_code(0)) << s->screen_dump();
    EXPECT_EQ(read_file(dir_ / "printer.out"), "");
  }
}

// Code files are the user's own and have no size limit (a printer's soft font may be large);
// they reach the printer whole, in order with the cards.
TEST_F(FilesE2e, LargeCodeFilesAreCopiedWhole) {
  std::string font(100 * 1000, '\0');
  for (std::size_t i = 0; i < font.size(); ++i) font[i] = static_cast<char>(i * 7 % 251);
  const std::string reset(5 * 1000 * 1000, 'R');
  write_file(dir_ / "ESCGEN.ZEB", font);
  write_file(dir_ / "RESET.ZEB", reset);
  auto s = zeb({"<paf> WN"}, (dir_ / "printer.out").string());
  ASSERT_TRUE(s->wait_for_text("0  Quit")) << s->screen_dump();
  s->type("0");
  EXPECT_TRUE(s->wait_for_exit_code(0)) << s->screen_dump();
  EXPECT_TRUE(read_file(dir_ / "printer.out") == font + reset);
}

TEST_F(FilesE2e, APrinterCommandThatIsNotInstalledIsReportedAtTheStart) {
  auto s = zeb({"<paf> WN"}, "|nolp -d cards -o raw");
  EXPECT_TRUE(s->wait_for_text(
      "Cannot start printer LPT1 (|nolp -d cards -o raw): nolp: command not found"))
      << s->screen_dump();
  s->type(" ");
  EXPECT_TRUE(s->wait_for_exit_code(1));
  EXPECT_EQ(s->output().find("0  Quit"), std::string::npos);
}

// The command ends with a failure while zeb is at its menu: the next wait reports it.
TEST_F(FilesE2e, APrinterCommandThatFailsIsReportedWhenItHappens) {
  // It fails once the test has seen the menu and made the file "go".
  write_file(dir_ / "fail.sh", "echo $$ > pid; while [ ! -e go ]; do sleep 0.1; done; exit 3\n");
  auto s = zeb({"<paf> WN"}, "|exec sh fail.sh");  // run in dir_
  ASSERT_TRUE(s->wait_for_text("0  Quit")) << s->screen_dump();
  write_file(dir_ / "go", "");
  // Wait until the command has ended (a zombie, since zeb has not collected it yet).
  ASSERT_TRUE(s->wait_until(
      [&] {
        const std::string pid = read_file(dir_ / "pid");
        if (pid.empty()) return false;
        const std::string stat = read_file("/proc/" + pid.substr(0, pid.size() - 1) + "/stat");
        const std::size_t end = stat.rfind(')');
        return end != std::string::npos && stat.size() > end + 2 && stat[end + 2] == 'Z';
      },
      "the printer command to end"));
  s->type("x");  // no menu entry: zeb waits for the next key, and checks the printer first
  EXPECT_TRUE(s->wait_for_text("Printer LPT1 (|exec sh fail.sh) failed: exit status 3"))
      << s->screen_dump();
  s->type(" ");
  EXPECT_TRUE(s->wait_for_exit_code(1));
}

// Quitting while the printer command still works: the screen says so, and a signal ends the
// command (and what it started) and zeb at once, with the signal's status.
TEST_F(FilesE2e, ASignalWhileZebWaitsForThePrinterCommandEndsBoth) {
  const fs::path pid_file = dir_ / "pid";
  auto s = zeb({"<paf> WN"}, "|echo $$ > " + pid_file.string() + "; exec sleep 30");
  ASSERT_TRUE(s->wait_for_text("0  Quit")) << s->screen_dump();
  s->type("0");
  EXPECT_TRUE(s->wait_for_text("Waiting for the printer command to finish: echo $$ > "))
      << s->screen_dump();
  ASSERT_TRUE(s->wait_until([&] { return !read_file(pid_file).empty(); }, "the pid file"));
  const pid_t command = std::stoi(read_file(pid_file));
  s->send_signal(SIGTERM);
  ASSERT_TRUE(s->wait_for_exit());
  ASSERT_TRUE(s->exit_status());
  EXPECT_TRUE(s->exit_status()->exited) << s->exit_status()->describe();
  EXPECT_EQ(s->exit_status()->code, 143);
  EXPECT_NE(kill(command, 0), 0) << "the printer command still runs";
}

// A FIFO that no program reads: zeb says what it waits for, and a signal ends it as a signal
// does (no "Interrupted system call", no wait for a key).
TEST_F(FilesE2e, APrinterFifoWithoutAReaderSaysSoAndASignalEndsTheWait) {
  const fs::path fifo = dir_ / "printer.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto s = zeb({"<paf> WN"}, fifo.string());
  EXPECT_TRUE(s->wait_for_text("Waiting for a program to read printer LPT1 (" + fifo.string()))
      << s->screen_dump();
  s->send_signal(SIGTERM);
  ASSERT_TRUE(s->wait_for_exit());
  ASSERT_TRUE(s->exit_status());
  EXPECT_EQ(s->exit_status()->code, 143) << s->exit_status()->describe();
  EXPECT_EQ(s->output().find("Interrupted system call"), std::string::npos);
}

}  // namespace
}  // namespace e2e
