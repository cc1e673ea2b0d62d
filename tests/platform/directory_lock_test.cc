// The lock of a database directory: readers together, one writer alone, a wait said once and
// ended by a stop signal.

#include "platform/directory_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/interrupt.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::DirectoryLock;
using platform::LockMode;
using namespace std::chrono_literals;

// What a lock said while it was taken.
struct Said {
  std::vector<std::string> waiting;
  std::vector<std::string> warnings;
  platform::LockNotices notices() {
    platform::LockNotices n;
    n.waiting = [this](const std::string& text) { waiting.push_back(text); };
    n.warning = [this](const std::string& text) { warnings.push_back(text); };
    return n;
  }
};

TEST(DirectoryLock, ReadersShareTheLock) {
  test_support::TempDir dir;
  Said said;
  const DirectoryLock first = DirectoryLock::take(dir.path(), LockMode::kShared, said.notices());
  const DirectoryLock second = DirectoryLock::take(dir.path(), LockMode::kShared, said.notices());
  EXPECT_TRUE(first.held());
  EXPECT_TRUE(second.held());
  EXPECT_TRUE(said.waiting.empty());
}

// Whoever holds the lock in the way, the second program waits until it is released, and says
// once what it waits for.
TEST(DirectoryLock, AConflictingLockIsWaitedForAndSaidOnce) {
  struct Case {
    LockMode held, wanted;
    const char* doing;
  };
  const Case cases[] = {
      {LockMode::kExclusive, LockMode::kExclusive, "writing"},
      {LockMode::kShared, LockMode::kExclusive, "reading"},
      {LockMode::kExclusive, LockMode::kShared, "writing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.doing);
    test_support::TempDir dir;
    DirectoryLock holder = DirectoryLock::take(dir.path(), c.held, {});
    Said said;
    std::atomic<bool> taken{false};
    auto waiter = std::async(std::launch::async, [&] {
      DirectoryLock lock = DirectoryLock::take(dir.path(), c.wanted, said.notices());
      taken = true;
      return lock.held();
    });
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(taken);
    holder.release();
    EXPECT_TRUE(waiter.get());
    EXPECT_EQ(said.waiting,
              std::vector<std::string>{"waiting for another program that is " +
                                       std::string(c.doing) + " " + dir.path().string()});
    EXPECT_TRUE(said.warnings.empty());
  }
}

// Ctrl-C while a program waits for the lock stops the wait (and the program).
TEST(DirectoryLock, AStopSignalEndsTheWait) {
  test_support::TempDir dir;
  const DirectoryLock holder = DirectoryLock::take(dir.path(), LockMode::kExclusive, {});
  const platform::InterruptHandlers handlers;
  std::thread signaller([] {
    std::this_thread::sleep_for(200ms);
    ::kill(::getpid(), SIGINT);
  });
  const auto started = std::chrono::steady_clock::now();
  try {
    DirectoryLock::take(dir.path(), LockMode::kExclusive, {});
    ADD_FAILURE() << "the lock was taken";
  } catch (const platform::Interrupted& stopped) {
    EXPECT_EQ(stopped.signal, SIGINT);
  }
  signaller.join();
  platform::clear_interrupt();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(DirectoryLock, ADirectoryThatCannotBeOpenedIsAFileError) {
  test_support::TempDir dir;
  try {
    DirectoryLock::take(dir.path() / "none", LockMode::kShared, {});
    ADD_FAILURE() << "no error";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.error(), ENOENT);
    EXPECT_EQ(error.path(), dir.path() / "none");
  }
}

}  // namespace
