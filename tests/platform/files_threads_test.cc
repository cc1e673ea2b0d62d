// Files replaced on one thread while other threads make files of their own (PNG images are made
// on several threads): the umask is read without being changed, so nothing another thread makes
// is ever made while it is 0.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(FilesOnThreads, AReplacementNeverLeavesTheUmaskAtZeroForAnotherThread) {
  test_support::TempDir dir;
  const mode_t old_mask = ::umask(022);
  std::atomic<bool> done{false};
  std::atomic<int> too_open{0};
  std::atomic<int> made{0};
  std::vector<std::thread> others;
  for (int t = 0; t < 3; ++t) {
    others.emplace_back([&, t] {
      const std::string path = (dir.path() / ("other-" + std::to_string(t))).string();
      while (!done) {
        if (::mkdir(path.c_str(), 0777) != 0) continue;
        struct stat st {};
        ::stat(path.c_str(), &st);
        if ((st.st_mode & 0777) != 0755) ++too_open;
        ++made;
        ::rmdir(path.c_str());
      }
    });
  }
  // Replacements begun and dropped: each reads the umask for its new file's mode.
  for (int i = 0; i < 3000; ++i) {
    platform::FileReplacement replacement(dir.path() / "card", {});
  }
  done = true;
  for (std::thread& other : others) other.join();
  ::umask(old_mask);
  EXPECT_GT(made.load(), 0);
  EXPECT_EQ(too_open.load(), 0) << "of " << made.load() << " directories";
}

}  // namespace
