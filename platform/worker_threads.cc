#include "platform/worker_threads.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <thread>

namespace platform {

std::thread start_worker_thread(std::function<void()> body) {
  // A new thread starts with the signal mask of the thread that makes it.
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &old);
  struct RestoreMask {
    const sigset_t& old;
    ~RestoreMask() { pthread_sigmask(SIG_SETMASK, &old, nullptr); }
  } restore{old};
  return std::thread(std::move(body));
}

int available_cores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 0 ? CPU_COUNT(&set) : 1;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace platform
