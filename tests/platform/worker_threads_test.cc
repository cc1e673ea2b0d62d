// Worker threads take no signals: every signal is blocked in them, a signal sent to the process
// while one runs is handled on the thread that started it, and that thread's mask is left as it
// was.
#include "platform/worker_threads.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

sigset_t current_mask() {
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return mask;
}

TEST(WorkerThreads, EverySignalIsBlockedInTheWorkerAndTheCallersMaskStays) {
  for (bool caller_blocks_usr2 : {false, true}) {
    sigset_t usr2;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    sigset_t before;
    pthread_sigmask(caller_blocks_usr2 ? SIG_BLOCK : SIG_UNBLOCK, &usr2, &before);

    sigset_t in_worker;
    sigemptyset(&in_worker);
    platform::start_worker_thread([&] { in_worker = current_mask(); }).join();
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGUSR1, SIGUSR2, SIGCHLD}) {
      EXPECT_EQ(sigismember(&in_worker, signal), 1) << "signal " << signal;
    }
    const sigset_t after = current_mask();
    EXPECT_EQ(sigismember(&after, SIGUSR2), caller_blocks_usr2 ? 1 : 0);
    EXPECT_EQ(sigismember(&after, SIGINT), 0);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
  }
}

std::atomic<pthread_t> handled_on{};
std::atomic<bool> handled{false};

void note_thread(int) {
  handled_on = pthread_self();
  handled = true;
}

TEST(WorkerThreads, ASignalToTheProcessIsHandledOnTheStartingThread) {
  struct sigaction action {
  }, previous{};
  action.sa_handler = note_thread;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  std::atomic<bool> stop{false};
  std::thread worker = platform::start_worker_thread([&] {
    while (!stop) sched_yield();
  });
  ASSERT_EQ(kill(getpid(), SIGUSR1), 0);
  while (!handled) sched_yield();
  stop = true;
  worker.join();
  EXPECT_TRUE(pthread_equal(handled_on.load(), pthread_self()));
  sigaction(SIGUSR1, &previous, nullptr);
}

}  // namespace
