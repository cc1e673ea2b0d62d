/*
 * Runs write_output_file and OutputFile on real files in a temporary directory, then reads the
 * results back as raw bytes. The cases cover overwriting, writing in pieces, dropping a file
 * uncommitted, a named pipe and a missing directory. Most also count the directory's entries, so a
 * leftover temporary file shows up as a second one. The last test needs no files and checks how
 * png_file_name pads its numbers.
 */
#include "card_preview/output_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/error_stop.h"
#include "tests/support/temp_dir.h"

namespace card_preview {
namespace {

namespace fs = std::filesystem;

class PreviewOutputFile : public testing::Test {
 protected:
  std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  test_support::TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  const fs::path dir_ = temp_.path();
};

TEST_F(PreviewOutputFile, ReplacesAFileKeepingItsPermissionsAndLeavesNothingElse) {
  const fs::path path = dir_ / "cards.pdf";
  write_output_file(path.string(), "first");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The length is explicit because a plain literal would end at the NUL: 6 + 1 + 5 = 12 bytes.
  write_output_file(path.string(), std::string("second\0bytes", 12));
  EXPECT_EQ(content(path), std::string("second\0bytes", 12));
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PreviewOutputFile, AFileWrittenInPiecesAppearsWholeOnlyAtCommit) {
  const fs::path path = dir_ / "cards.pdf";
  write_output_file(path.string(), "old");
  std::string expected;
  {
    OutputFile file(path.string());
    for (int i = 0; i < 5000; ++i) {
      // Lengths run from 0 to 96 * 13 = 1248 bytes, so empty pieces are written too, about 3 MB in
      // all.
      const std::string piece(std::size_t(i % 97) * 13, char('a' + i % 26));
      file.write(piece);
      expected += piece;
    }
    EXPECT_EQ(content(path), "old");  // the old file stays until the new one is complete
    file.commit();
  }
  EXPECT_EQ(content(path), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PreviewOutputFile, AnAbandonedFileLeavesTheOldOneAndNoTemporary) {
  const fs::path path = dir_ / "cards.pdf";
  write_output_file(path.string(), "old");
  {
    OutputFile file(path.string());
    file.write(std::string(200000, 'x'));
  }
  EXPECT_EQ(content(path), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PreviewOutputFile, APipeIsWrittenInPlace) {
  const fs::path path = dir_ / "pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  std::string received;
  // Opening a FIFO normally blocks until its other end is opened, so the reader needs a thread of
  // its own, started before the OutputFile.
  std::thread reader([&] { received = content(path); });
  {
    OutputFile file(path.string());
    file.write("through ");
    file.write("the pipe");
    file.commit();
  }
  // Only after the join may this thread look at received.
  reader.join();
  EXPECT_EQ(received, "through the pipe");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PreviewOutputFile, AFailedWriteNamesTheFileAndTheReason) {
  try {
    write_output_file((dir_ / "missing" / "cards.pdf").string(), "x");
    FAIL() << "no error";
  } catch (const platform::ErrorStop& error) {
    EXPECT_EQ(std::string(error.what()), "cannot write " +
                                             (dir_ / "missing" / "cards.pdf").string() +
                                             ": No such file or directory");
  }
}

TEST(PreviewPngFileName, CountsFromOne) {
  EXPECT_EQ(png_file_name("cards", 1), "cards-001.png");
  EXPECT_EQ(png_file_name("out/x", 42), "out/x-042.png");
  // Three digits are a minimum width; larger numbers are not cut.
  EXPECT_EQ(png_file_name("c", 1234), "c-1234.png");
}

}  // namespace
}  // namespace card_preview
