#include "platform/worker_threads.h"

#include <pthread.h>
#include <signal.h>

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

}  // namespace platform
