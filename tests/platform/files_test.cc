// The file rules: reading with a size limit, replacing one file (new, existing, refused,
// special files, failures), replacing a set together, DOS spellings, standard descriptors.

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>

#include "platform/file_journal.h"
#include "tests/platform/file_test_fixture.h"
#include "tests/support/failing_writes.h"
#include "tests/support/private_device.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::FileStep;

class Files : public platform_test::FileTest {};

// Default options refuse a regular file that already exists, so tests that mean to overwrite one
// pass these.
platform::ReplaceOptions allowing_replace() {
  platform::ReplaceOptions options;
  options.replace_existing = true;
  return options;
}

TEST_F(Files, ReadsAWholeFileWithinItsLimitAndRefusesMore) {
  dir_.write("small", std::string("a\0b", 3));
  // A file exactly as long as its limit is accepted, and the NUL in the middle counts as a byte: 3
  // bytes, limit 3.
  EXPECT_EQ(platform::read_whole_file(path("small"), 3), std::string("a\0b", 3));
  struct Case {
    const char* name;
    fs::path file;
    FileStep step;
    int error;
    std::string reason;
  };
  fs::create_symlink("/dev/zero", path("zero"));
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  fs::create_directory(path("dir"));
  // A sparse file of 1.5 GB: refused by its size before anything is read.
  dir_.write("sparse", "");
  fs::resize_file(path("sparse"), std::uintmax_t{1536} << 20);
  const Case cases[] = {
      {"past the limit", path("small"), FileStep::kRead, EFBIG, "larger than 2 bytes"},
      // Judged on the open descriptor before a byte is read: a FIFO never blocks.
      {"a device that never ends", path("zero"), FileStep::kRead, EINVAL, "Not a regular file"},
      {"a FIFO without a writer", path("fifo"), FileStep::kRead, EINVAL, "Not a regular file"},
      {"a sparse file", path("sparse"), FileStep::kRead, EFBIG, "larger than 2 bytes"},
      {"a directory", path("dir"), FileStep::kRead, EISDIR, "Is a directory"},
      {"missing", path("none"), FileStep::kRead, ENOENT, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The limit is 2 for every case, one byte less than the small file holds. The error must carry
    // the path that was asked for, so the link to the device is reported under its own name.
    const FileError e = error_of([&] { platform::read_whole_file(c.file, 2); });
    EXPECT_EQ(e.step(), c.step);
    EXPECT_EQ(e.error(), c.error);
    EXPECT_EQ(e.reason(), c.reason);
    EXPECT_EQ(e.path(), c.file);
  }
}

TEST_F(Files, AFileIsReadInPiecesWhateverItsSize) {
  std::string bytes(200 * 1024 + 3, '\0');
  // 253 does not divide 65,536 (the remainder is 9), so pieces of that size lost or out of order
  // would break the pattern and show in the comparison.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 253);
  dir_.write("font", bytes);
  std::string got;
  std::size_t largest = 0;
  platform::read_file_in_pieces(path("font"), [&](std::string_view piece) {
    got += piece;
    largest = std::max(largest, piece.size());
  });
  // Compared inside EXPECT_TRUE so that a failure does not print two strings of some 200 KB.
  EXPECT_TRUE(got == bytes);
  EXPECT_LE(largest, 64u * 1024);
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // The callback can be empty because the FIFO is refused before any piece is handed over.
  const FileError e = error_of([&] { platform::read_file_in_pieces(path("fifo"), {}); });
  EXPECT_TRUE(e.not_a_regular_file());
}

TEST_F(Files, ANewFileGetsTheUmaskModeAndLeavesNoTemporary) {
  // The umask belongs to the whole process, so it is put back right after the call. 0666 less 027
  // gives 0640, the mode expected below.
  const mode_t old_mask = ::umask(027);
  platform::replace_file(path("new"), "bytes", {});
  ::umask(old_mask);
  EXPECT_EQ(dir_.read("new"), "bytes");
  EXPECT_EQ(fs::status(path("new")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(names(), std::set<std::string>{"new"});
}

TEST_F(Files, AnExistingFileIsReplacedOnlyWhenAllowedAndKeepsItsMode) {
  dir_.write("old", "old bytes");
  fs::permissions(path("old"), fs::perms::owner_read | fs::perms::owner_write);
  const FileError refused = error_of([&] { platform::replace_file(path("old"), "new", {}); });
  EXPECT_EQ(refused.step(), FileStep::kRefused);
  EXPECT_EQ(dir_.read("old"), "old bytes");

  platform::replace_file(path("old"), "new", allowing_replace());
  EXPECT_EQ(dir_.read("old"), "new");
  EXPECT_EQ(fs::status(path("old")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names(), std::set<std::string>{"old"});
}

TEST_F(Files, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
  dir_.write("old", "old");
  {
    const test_support::FailingWrites full_disk;
    const FileError e = error_of(
        [&] { platform::replace_file(path("old"), std::string(100, 'x'), allowing_replace()); });
    EXPECT_EQ(e.step(), FileStep::kWrite);
    EXPECT_EQ(e.error(), EFBIG);
  }
  // A producer that fails half way is no different.
  EXPECT_THROW(platform::replace_file(
                   path("old"),
                   [](platform::FileSink& sink) {
                     // Bytes have already gone to the sink when the exception comes, so the
                     // half-made content must be dropped and not take the old file's place.
                     sink.write("half");
                     throw std::runtime_error("produce failed");
                   },
                   allowing_replace()),
               std::runtime_error);
  EXPECT_EQ(dir_.read("old"), "old");
  EXPECT_EQ(names(), std::set<std::string>{"old"});
}

// Two programs writing one new name without leave to replace: the one that comes second is
// refused, whenever the other's file appeared, and the first one's file stays.
TEST_F(Files, ANameThatAppearsWhileTheFileIsMadeIsNotReplaced) {
  // The name is still free when the replacement begins, so a check made only here would let it
  // pass; commit has to find the other file.
  platform::FileReplacement late(path("out.prn"), {});
  late.write("the second program's cards");
  dir_.write("out.prn", "the first program's cards");
  const FileError e = error_of([&] { late.commit(); });
  EXPECT_EQ(e.step(), FileStep::kRefused);
  EXPECT_EQ(e.error(), EEXIST);
  EXPECT_EQ(dir_.read("out.prn"), "the first program's cards");
  // The replacement object still exists here, so the failed commit itself has cleared the
  // temporary, not the destructor.
  EXPECT_EQ(names(), std::set<std::string>{"out.prn"});
}

TEST_F(Files, RenamingWithoutReplacingRefusesAnExistingName) {
  dir_.write("new", "new");
  dir_.write("taken", "taken");
  EXPECT_EQ(platform::rename_without_replacing(path("new"), path("taken")), EEXIST);
  EXPECT_EQ(dir_.read("new"), "new");
  EXPECT_EQ(dir_.read("taken"), "taken");
  EXPECT_EQ(platform::rename_without_replacing(path("new"), path("free")), 0);
  EXPECT_EQ(names(), (std::set<std::string>{"free", "taken"}));
}

// A program killed while it wrote leaves its temporary; the next replacement of the same file
// removes it, but never one that a live program holds, nor a file of another name.
TEST_F(Files, ATemporaryThatAStoppedProgramLeftIsRemovedByTheNextReplacement) {
  dir_.write(".out.pdf.tmp-Ab12Cd", "left by a killed program");
  dir_.write(".out.pdf.tmp-Ef34Gh", "being written");
  // This ending has five characters where the other temporaries have six, so the file does not
  // count as one of them and must stay.
  dir_.write(".out.pdf.tmp-short", "the user's");
  dir_.write(".other.pdf.tmp-Ij56Kl", "another file's");
  // A flock belongs to the open file, not to the process, so this descriptor can play another
  // program still at work. Closing it would drop the lock, hence it stays open across the call.
  const int live = ::open(path(".out.pdf.tmp-Ef34Gh").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(live, LOCK_EX), 0);
  platform::replace_file(path("out.pdf"), "new", {});
  ::close(live);
  EXPECT_EQ(names(), (std::set<std::string>{"out.pdf", ".out.pdf.tmp-Ef34Gh", ".out.pdf.tmp-short",
                                            ".other.pdf.tmp-Ij56Kl"}));
}

TEST_F(Files, ASymlinkTargetIsReplacedByAFileAndWhatItNamesIsLeftAlone) {
  dir_.write("elsewhere", "keep");
  fs::create_symlink(path("elsewhere"), path("link"));
  platform::replace_file(path("link"), "new", allowing_replace());
  EXPECT_FALSE(fs::is_symlink(path("link")));
  EXPECT_EQ(dir_.read("link"), "new");
  EXPECT_EQ(dir_.read("elsewhere"), "keep");
}

TEST_F(Files, AFifoIsWrittenInPlaceAndStaysAFifo) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // A FIFO needs both ends open, so the reader runs in its own thread. With launch::async it
  // starts at once; a deferred reader would start only at get(), after the write that needs it.
  auto reader = std::async(std::launch::async, [&] { return dir_.read("fifo"); });
  platform::replace_file(path("fifo"), "through the pipe", {});  // no permission to replace needed
  EXPECT_EQ(reader.get(), "through the pipe");
  EXPECT_TRUE(fs::is_fifo(path("fifo")));
  EXPECT_EQ(names(), std::set<std::string>{"fifo"});
}

TEST_F(Files, AFullDeviceIsAFailureNotASuccess) {
  const fs::path full = test_support::private_full_device(dir_.path());
  // No leave to replace is given although the path exists: a device is written in place. Its write
  // error has to reach the caller.
  const FileError e = error_of([&] { platform::replace_file(full, "x", {}); });
  EXPECT_EQ(e.step(), FileStep::kWrite);
  EXPECT_EQ(e.reason(), "No space left on device");
  EXPECT_TRUE(fs::is_character_file(full));
}

TEST_F(Files, ADeviceNodeIsWrittenAndNeverReplaced) {
  // Major 1, minor 3 is the null device on Linux. Even with leave to replace, the node must stay a
  // device and not turn into a regular file.
  if (::mknod(path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "mknod needs root";
  }
  platform::replace_file(path("null"), "gone", allowing_replace());
  EXPECT_TRUE(fs::is_character_file(path("null")));
  EXPECT_EQ(names(), std::set<std::string>{"null"});
}

TEST_F(Files, ADirectoryTargetIsRefused) {
  fs::create_directory(path("dir"));
  const FileError e =
      error_of([&] { platform::replace_file(path("dir"), "x", allowing_replace()); });
  EXPECT_EQ(e.error(), EISDIR);
}

TEST_F(Files, TheExactSpellingWinsElseTheFirstInByteOrder) {
  dir_.write("d/indiv2.dat", "");
  dir_.write("d/INDIV2.DAT", "");
  dir_.write("d/Indiv2.Dat", "");
  dir_.write("e/Name2.dat", "");
  dir_.write("e/NAME2.DAT", "");
  EXPECT_EQ(platform::find_dos_spelling(path("d"), "indiv2.dat"), "indiv2.dat");
  // No entry is spelt this way, so byte order decides: N (0x4E) comes before n (0x6E), and
  // INDIV2.DAT beats Indiv2.Dat and indiv2.dat.
  EXPECT_EQ(platform::find_dos_spelling(path("d"), "iNDIV2.DAT"), "INDIV2.DAT");
  EXPECT_EQ(platform::find_dos_spelling(path("e"), "name2.dat"), "NAME2.DAT");
  EXPECT_EQ(platform::find_dos_spelling(path("e"), "marr2.dat"), std::nullopt);
  // For the same miss find_dos_spelling gives no value, while find_dos_name joins the name as
  // asked to the directory.
  EXPECT_EQ(platform::find_dos_name(path("e"), "marr2.dat"), path("e/marr2.dat"));
}

// A program started with standard output closed: the first file it opens would become its
// standard output, and the screen would be written into it.
TEST_F(Files, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  // Done in a child so that the test runner keeps its own descriptors.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    platform::make_standard_descriptors_valid();
    // open gives the lowest free number, which would be 0 had the call above not filled the closed
    // ones. A result above 2 therefore shows that 0, 1 and 2 are all taken.
    const int fd = ::open(path("opened").c_str(), O_WRONLY | O_CREAT, 0600);
    // _exit ends the child without running exit handlers or flushing buffers copied from the
    // parent; the result travels in the exit status.
    _exit(fd > STDERR_FILENO && ::fcntl(STDOUT_FILENO, F_GETFD) >= 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
