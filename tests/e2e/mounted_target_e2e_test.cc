// Files that cannot be renamed over because each is a mount point of its own (a bind mount), on
// a file system that is full: the real programs write them in place, and when that write fails
// the old bytes, kept first, are put back. The mounts are made in a private mount namespace of a
// child process (unshare), which needs root; elsewhere the tests are skipped.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "paf/database_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/worked_example_family.h"

namespace {

namespace fs = std::filesystem;
using test_support::read_file;
using test_support::write_file;

struct Outcome {
  int status = -1;
  std::string output;
};

Outcome run(const fs::path& directory, const std::string& program,
            const std::vector<std::string>& arguments) {
  const fs::path output = directory / ".output";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(directory.c_str()) != 0) _exit(126);
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(126);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(output)};
  fs::remove(output);
  return result;
}

// Runs `body` in a child with a mount namespace of its own; what the body returns (the faults
// it found, one a line) comes back. Skips the test where no namespace can be made.
std::string in_private_mounts(const std::function<std::string()>& body, bool* skipped) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_fds[0]);
    std::string said;
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      said = std::string("SKIP ") + std::strerror(errno);
    } else {
      said = body();
    }
    (void)!write(pipe_fds[1], said.data(), said.size());
    _exit(0);
  }
  close(pipe_fds[1]);
  std::string said;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, n);
  close(pipe_fds[0]);
  waitpid(child, nullptr, 0);
  *skipped = said.rfind("SKIP ", 0) == 0;
  return said;
}

// A small tmpfs at `dir` holding `name` with `bytes`, filled up so that `room` bytes are left.
std::string small_full_file_system(const fs::path& dir, const std::string& name,
                                   const std::string& bytes, std::size_t room) {
  fs::create_directories(dir);
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=2m") != 0) {
    return std::string("SKIP cannot mount a tmpfs: ") + std::strerror(errno);
  }
  write_file(dir / name, bytes);
  const int filler = open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
  const std::string block(4096, 'f');
  off_t size = 0;
  for (ssize_t n; (n = write(filler, block.data(), block.size())) > 0;) size += n;
  if (ftruncate(filler, size > static_cast<off_t>(room) ? size - static_cast<off_t>(room) : 0) != 0)
    return "cannot cut the filler";
  close(filler);
  return {};
}

// Makes the file `target` show `source` (a bind mount): `target` can no longer be renamed over.
std::string bind(const fs::path& source, const fs::path& target) {
  if (!fs::exists(target)) write_file(target, "");
  if (mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return std::string("SKIP cannot bind-mount a file: ") + std::strerror(errno);
  }
  return {};
}

std::string expect(bool ok, const std::string& what) { return ok ? "" : what + "\n"; }

std::string gedcom_of(int people) {
  std::string text = "0 HEAD\n1 CHAR UTF-8\n";
  for (int i = 1; i <= people; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Given" + std::to_string(i % 97) +
            " /Surname" + std::to_string(i % 89) + "/\n";
  }
  return text + "0 TRLR\n";
}

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// import --force onto a database whose INDIV2.DAT is a mount of its own, on a full file system:
// the import fails and the old database is whole; with room enough, the import writes it in
// place.
TEST(MountedTarget, AnImportThatCannotWriteAFileInPlaceLeavesTheOldDatabase) {
  test_support::TempDir temp;
  bool skipped = false;
  const std::string faults = in_private_mounts(
      [&]() -> std::string {
        const fs::path base = temp.path();
        write_file(base / "old.ged", gedcom_of(300));
        write_file(base / "new.ged", gedcom_of(4000));
        const fs::path db = base / "db";
        const Outcome first = run(base, PAF_GEDCOM_BINARY, {"import", "old.ged", "db"});
        if (first.status != 0) return "the first import failed: " + first.output;
        const std::string old_individuals = read_file(db / "indiv2.dat");
        const std::string old_names = read_file(db / "name2.dat");
        if (std::string e =
                small_full_file_system(base / "small", "indiv2.dat", old_individuals, 64 * 1024);
            !e.empty()) {
          return e;
        }
        if (std::string e = bind(base / "small" / "indiv2.dat", db / "indiv2.dat"); !e.empty()) {
          return e;
        }
        std::string found;
        const Outcome failed = run(base, PAF_GEDCOM_BINARY, {"import", "new.ged", "db", "--force"});
        found += expect(failed.status == 1, "the import did not fail: " + failed.output);
        found += expect(failed.output.find("cannot replace db/indiv2.dat"
                                           ": No space left on device") != std::string::npos,
                        "the message: " + failed.output);
        found += expect(read_file(db / "indiv2.dat") == old_individuals,
                        "INDIV2.DAT lost its old bytes");
        found += expect(read_file(db / "name2.dat") == old_names, "NAME2.DAT was replaced");
        found +=
            expect(entries(db) == std::set<std::string>{"indiv2.dat", "name2.dat", "marr2.dat"},
                   "something was left in the database directory");

        fs::remove(base / "small" / "filler");
        const Outcome fitted = run(base, PAF_GEDCOM_BINARY, {"import", "new.ged", "db", "--force"});
        found += expect(fitted.status == 0, "the import with room failed: " + fitted.output);
        const Outcome listed = run(base, PAF_GEDCOM_BINARY, {"index", "db", "--sort", "rin"});
        found += expect(listed.output.find(" 4000  SURNAME84, Given23") != std::string::npos,
                        "the new database is not whole: " + listed.output.substr(0, 400));
        found += expect(read_file(base / "small" / "indiv2.dat") == read_file(db / "indiv2.dat"),
                        "the mounted file was not written in place");
        umount((db / "indiv2.dat").c_str());
        umount((base / "small").c_str());
        return found;
      },
      &skipped);
  if (skipped) GTEST_SKIP() << "a private mount namespace needs root (unshare): " << faults;
  EXPECT_EQ(faults, "");
}

// zeb-cards --force --output onto a file that is a mount of its own, on a full file system: the
// run fails and the old file keeps its bytes; nothing is left beside it.
TEST(MountedTarget, ZebCardsKeepsTheOldOutputWhenItCannotWriteItInPlace) {
  test_support::TempDir temp;
  bool skipped = false;
  const std::string faults = in_private_mounts(
      [&]() -> std::string {
        const fs::path base = temp.path();
        worked_example::family_with_extra_people(60, 440).write(base / "data");
        const std::string old_cards(200 * 1024, 'o');
        if (std::string e = small_full_file_system(base / "small", "cards.prn", old_cards, 16384);
            !e.empty()) {
          return e;
        }
        fs::create_directories(base / "out");
        if (std::string e = bind(base / "small" / "cards.prn", base / "out" / "cards.prn");
            !e.empty()) {
          return e;
        }
        std::string found;
        const Outcome r = run(base, ZEB_CARDS_BINARY,
                              {"--people", "all", "--quiet", "--force", "--output",
                               (base / "out" / "cards.prn").string(), "data"});
        found += expect(r.status == 1, "zeb-cards did not fail: " + r.output);
        found += expect(r.output.find("No space left on device") != std::string::npos,
                        "the message: " + r.output);
        found += expect(read_file(base / "out" / "cards.prn") == old_cards,
                        "the old output lost its bytes");
        found += expect(entries(base / "out") == std::set<std::string>{"cards.prn"},
                        "something was left beside the output");
        umount((base / "out" / "cards.prn").c_str());
        umount((base / "small").c_str());
        return found;
      },
      &skipped);
  if (skipped) GTEST_SKIP() << "a private mount namespace needs root (unshare): " << faults;
  EXPECT_EQ(faults, "");
}

}  // namespace
