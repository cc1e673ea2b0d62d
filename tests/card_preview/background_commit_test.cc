// Output files finished on other threads: all of them land, in place and whole, also when they
// are made on several threads at once, and the error of one that cannot be put in place reaches
// the drawing thread (the first file's, when several fail).

#include "card_preview/background_commit.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/error_stop.h"

namespace card_preview {
namespace {

namespace fs = std::filesystem;

class PreviewBackgroundCommit : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "commit-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::unique_ptr<OutputFile> file(const std::string& name, const std::string& bytes) {
    auto out = std::make_unique<OutputFile>((dir_ / name).string());
    out->write(bytes);
    return out;
  }

  std::size_t files_in_dir() {
    return std::size_t(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

TEST_F(PreviewBackgroundCommit, EveryFileIsInPlaceAfterFinish) {
  BackgroundCommit commits(3);
  for (int i = 0; i < 50; ++i) {
    commits.commit(file("card-" + std::to_string(i), std::string(std::size_t(i) * 100, 'x')));
  }
  commits.finish();
  EXPECT_EQ(files_in_dir(), 50u);  // and no temporary left
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(content(dir_ / ("card-" + std::to_string(i))),
              std::string(std::size_t(i) * 100, 'x'));
  }
}

TEST_F(PreviewBackgroundCommit, AFileThatCannotBePutInPlaceFailsTheNextCall) {
  BackgroundCommit commits;
  std::unique_ptr<OutputFile> blocked = file("card-1", "one");
  // A directory with something in it now stands where the file is to go.
  fs::create_directories(dir_ / "card-1" / "inside");
  commits.commit(std::move(blocked));
  try {
    commits.finish();
    FAIL() << "no error";
  } catch (const platform::ErrorStop& error) {
    EXPECT_EQ(std::string(error.what()).rfind("cannot write " + (dir_ / "card-1").string(), 0), 0u)
        << error.what();
  }
  EXPECT_EQ(files_in_dir(), 1u);  // the temporary is gone
}

TEST_F(PreviewBackgroundCommit, FilesWaitingAtTheEndAreStillPutInPlace) {
  {
    BackgroundCommit commits(100);
    for (int i = 0; i < 20; ++i) commits.commit(file("card-" + std::to_string(i), "whole"));
  }
  EXPECT_EQ(files_in_dir(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(content(dir_ / ("card-" + std::to_string(i))), "whole");
}

TEST_F(PreviewBackgroundCommit, FilesMadeOnSeveralThreadsAllLandWhole) {
  BackgroundCommit commits(8, 4);
  for (int i = 0; i < 60; ++i) {
    commits.commit([this, i] {
      return file("card-" + std::to_string(i), std::string(std::size_t(i) * 50, 'y'));
    });
  }
  commits.finish();
  EXPECT_EQ(files_in_dir(), 60u);
  for (int i = 0; i < 60; ++i) {
    EXPECT_EQ(content(dir_ / ("card-" + std::to_string(i))), std::string(std::size_t(i) * 50, 'y'));
  }
}

TEST_F(PreviewBackgroundCommit, OfSeveralFailuresThatOfTheFirstFileHandedOverIsReported) {
  BackgroundCommit commits(8, 4);
  commits.commit([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // fails after the second
    return file("missing/card-1", "one");
  });
  commits.commit([this] { return file("missing/card-2", "two"); });
  try {
    commits.finish();
    FAIL() << "no error";
  } catch (const platform::ErrorStop& error) {
    EXPECT_EQ(
        std::string(error.what()).rfind("cannot write " + (dir_ / "missing/card-1").string(), 0),
        0u)
        << error.what();
  }
}

}  // namespace
}  // namespace card_preview
