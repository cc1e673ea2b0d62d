#pragma once
// Worker threads that take no signals: every signal is blocked in them, so Ctrl-C, SIGTERM,
// SIGHUP and the rest reach the program's own thread, which waits for the keyboard, the
// printer and the files and stops the program by its rules. A signal handled on a worker
// would interrupt work that knows nothing of stopping.

#include <functional>
#include <thread>

namespace platform {

// Starts a thread that runs `body` with all signals blocked; the calling thread's signal mask
// stays as it was. Throws std::system_error when no thread can be started.
std::thread start_worker_thread(std::function<void()> body);

// The processors this process may run on (its affinity, as taskset sets it), at least 1.
int available_cores();

}  // namespace platform
